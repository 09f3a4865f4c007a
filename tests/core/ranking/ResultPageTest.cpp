#include "core/io/TextFile.h"
#include "core/ranking/FindPosition.h"
#include "core/ranking/PositionReference.h"
#include "core/ranking/ResultPage.h"
#include "support/QtPrinters.h"

#include <QRandomGenerator>
#include <gtest/gtest.h>

namespace {

// The answer whole, as the check read it before it scanned pages as they
// arrive: the headers' lines, then the body decoded as a text file is.
QString wholeText(const QStringList& headers, const QByteArray& body)
{
    QString text;
    for (const QString& h : headers)
        text += h + "\r\n";
    return text + TextFile::decode(body);
}

QString hex(const QByteArray& bytes)
{
    return QString::fromLatin1(bytes.toHex(' '));
}

// Random bodies of the pieces that matter to decoding: the site's non-ASCII
// letter in UTF-8 and in Windows-1252, a leading mark, bytes that are no
// UTF-8, four-byte characters; each body arrives cut at random places, also
// inside a character. The position and the text are what the whole answer
// gives.
TEST(ResultPage, ScansAsTheWholeDecodedAnswerWouldWhereverItIsCut)
{
    const QList<QByteArray> pieces = {"##", "http://", "HTTP://", ";", " ", "caf\xc3\xa9.test", "CAF\xc3\x89.test",
        "caf\xe9.test", "caf\xc9.test", "cafe.test", "shop.test", "\xc3", "\xa9", "\xe9", "\xf0\x9f\x98\x80", "\xff",
        "\r\n", "xxxxxxxxxxxxxxxxxxxx", "\xef\xbb\xbf", "\xc2\xa7", "\xa7"};
    const QStringList sites = {u"caf\u00e9.test"_qs, u"CAF\u00e9.TEST"_qs, "shop.test", u"\U0001F600"_qs};
    const QStringList markers = {"##", u"\u00a7"_qs};
    QRandomGenerator random(20261216);
    for (int round = 0; round < 4000; ++round) {
        QByteArray body = random.bounded(4) == 0 ? "\xef\xbb\xbf" : "";
        const int count = random.bounded(0, 40);
        for (int i = 0; i < count; ++i)
            body += pieces[random.bounded(pieces.size())];
        // Sometimes the whole body is UTF-8.
        if (random.bounded(2) == 0)
            body = TextFile::decode(body).toUtf8();
        const QStringList headers = random.bounded(3) == 0 ? QStringList{"text/html", "## http://caf"} : QStringList{};
        const QString marker = markers[random.bounded(markers.size())];
        const QString site = sites[random.bounded(sites.size())];

        ResultPage page(marker, ";", site);
        for (const QString& h : headers)
            page.addHeader(h);
        for (qsizetype at = 0; at < body.size();) {
            const qsizetype length = random.bounded(1, 6);
            page.addBody(QByteArrayView(body).sliced(at, std::min(length, body.size() - at)));
            at += length;
        }
        page.finish();
        const QString whole = wholeText(headers, body);
        ASSERT_EQ(page.position(), PositionReference::findPosition(whole, marker, u";", site))
            << hex(body).toStdString() << " | " << marker.toStdString() << " | " << site.toStdString();
        ASSERT_EQ(page.text(), whole) << hex(body).toStdString();
    }
}

// A read may end inside a character of the site. Wherever the character is
// cut, and whatever length of plain text comes before it (so that the cut
// falls at every place the UTF-8 check steps over), the page is still UTF-8
// and the site is found.
TEST(ResultPage, FindsASiteWhoseCharacterAReadCutsInTwo)
{
    const struct {
        QString site;
        QByteArray link; // the site's link on the page, in UTF-8
    } cases[] = {
        {u"www.m\u00fcller.example"_qs, "http://www.m\xc3\xbcller.example/"},
        {u"shop.example/\u20ac"_qs, "http://shop.example/\xe2\x82\xac"},
        {u"shop.example/\U0001F600"_qs, "http://shop.example/\xf0\x9f\x98\x80"},
    };
    for (const auto& c : cases) {
        for (qsizetype filler = 0; filler <= 70; ++filler) {
            const QByteArray body = QByteArray(filler, 'x') + "## " + c.link + ";";
            const int expected = PositionReference::findPosition(TextFile::decode(body), u"##", u";", c.site);
            ASSERT_EQ(expected, 1) << c.site.toStdString();
            for (qsizetype cut = 1; cut < body.size(); ++cut) {
                // Cut after each byte of the character, and anywhere else.
                ResultPage page("##", ";", c.site);
                page.addBody(QByteArrayView(body).first(cut));
                page.addBody(QByteArrayView(body).sliced(cut));
                page.finish();
                ASSERT_EQ(page.position(), expected)
                    << c.site.toStdString() << ", " << filler << " bytes before, cut after " << cut;
            }
        }
    }
}

// The debug view's text keeps the body's first 4 MB, cut between two
// characters, and says that the answer went on; the scan still reads it all.
TEST(ResultPage, TextHoldsTheFirstPartOfALongBody)
{
    const QByteArray filler = QByteArray(1000, 'x') + "\xc3\xa9";
    ResultPage page("##", ";", u"caf\u00e9.test"_qs);
    page.addHeader("text/html");
    qsizetype sent = 0;
    while (sent < 3 * ResultPage::ShownLimit) {
        page.addBody(filler);
        sent += filler.size();
    }
    page.addBody("## http://caf\xc3\xa9.test/;");
    page.finish();
    EXPECT_EQ(page.position(), 1);
    const QString text = page.text();
    const QString note = "\r\n" + HttpClient::bodyCutNote();
    ASSERT_TRUE(text.endsWith(note));
    const QString shown = text.chopped(note.size());
    EXPECT_TRUE(shown.startsWith("text/html\r\nxxx"));
    EXPECT_LE(shown.toUtf8().size(), QByteArray("text/html\r\n").size() + ResultPage::ShownLimit);
    EXPECT_GT(shown.toUtf8().size(), ResultPage::ShownLimit - filler.size());
    EXPECT_FALSE(shown.contains(QChar::ReplacementCharacter)) << "no character is cut in two";
}

} // namespace
