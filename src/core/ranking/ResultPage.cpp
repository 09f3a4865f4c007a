#include "core/ranking/ResultPage.h"

#include "core/io/TextFile.h"

namespace {

const QByteArrayView Utf8Mark = "\xEF\xBB\xBF";

// The length of the shown part beyond which its whole room is reserved.
constexpr qsizetype ReserveFrom = qsizetype{256} * 1024;

bool isAscii(const QString& text)
{
    for (QChar c : text)
        if (c.unicode() > 0x7F)
            return false;
    return true;
}

// The length of the bytes' complete UTF-8 characters: a character that the
// end cuts in two is left for the next piece. The cut falls before a byte
// that starts a character, where text that is valid UTF-8 as a whole is valid
// on either side.
qsizetype completeLength(QByteArrayView bytes)
{
    const qsizetype n = bytes.size();
    for (qsizetype i = n - 1; i >= 0 && i >= n - 4; --i) {
        const auto c = static_cast<unsigned char>(bytes[i]);
        if ((c & 0xC0) == 0x80)
            continue;
        const qsizetype length = (c & 0xE0) == 0xC0 ? 2 : (c & 0xF0) == 0xE0 ? 3 : (c & 0xF8) == 0xF0 ? 4 : 1;
        return n - i >= length ? n : i;
    }
    return n;
}

} // namespace

ResultPage::ResultPage(const QString& marker, const QString& delimiter, const QString& site, QByteArray room)
    : m_scan(marker, delimiter, site)
    , m_shown(std::move(room))
{
    m_shown.resize(0); // keeps the buffer's room
    if (!isAscii(marker) || !isAscii(delimiter) || !isAscii(site))
        m_cp1252Scan.emplace(marker, delimiter, site);
}

void ResultPage::addHeader(const QString& value)
{
    const QString line = value + QStringLiteral("\r\n");
    m_headerText += line;
    m_scan.feed(line);
    if (m_cp1252Scan)
        m_cp1252Scan->feed(line);
}

void ResultPage::addBody(QByteArrayView piece)
{
    if (m_bodyBegun) {
        scanBody(piece, false);
        return;
    }
    // A byte-order mark at the very start is no part of the page.
    m_start += piece;
    if (m_start.size() < Utf8Mark.size())
        return;
    m_bodyBegun = true;
    const QByteArray start = std::exchange(m_start, {});
    scanBody(QByteArrayView(start).sliced(start.startsWith(Utf8Mark) ? Utf8Mark.size() : 0), false);
}

void ResultPage::finish()
{
    if (m_finished)
        return;
    m_finished = true;
    m_bodyBegun = true;
    scanBody(std::exchange(m_start, {}), true);
}

void ResultPage::scanBody(QByteArrayView bytes, bool last)
{
    if (!m_shownCut) {
        const qsizetype room = ShownLimit - m_shown.size();
        // A long answer is kept in one block, not copied at every growth;
        // the block's pages are only taken as they are written.
        if (m_shown.size() + bytes.size() > ReserveFrom && m_shown.capacity() < ShownLimit)
            m_shown.reserve(ShownLimit);
        m_shown.append(bytes.first(std::min(room, bytes.size())));
        m_shownCut = bytes.size() > room;
    }

    if (m_validUtf8) {
        QByteArray joined;
        QByteArrayView whole = bytes;
        if (!m_utf8Carry.isEmpty()) {
            joined = m_utf8Carry;
            joined.append(bytes);
            whole = joined;
        }
        const qsizetype complete = last ? whole.size() : completeLength(whole);
        if (!TextFile::isUtf8(whole.first(complete)))
            m_validUtf8 = false;
        else if (m_cp1252Scan)
            m_scan.feed(TextFile::fromUtf8(whole.first(complete)));
        m_utf8Carry = whole.sliced(complete).toByteArray();
    }

    if (!m_cp1252Scan)
        m_scan.feedLatin1(bytes);
    else
        m_cp1252Scan->feed(TextFile::fromWindows1252(bytes));
}

int ResultPage::position() const
{
    if (m_cp1252Scan && !m_validUtf8)
        return m_cp1252Scan->position();
    return m_scan.position();
}

QString ResultPage::text() const
{
    QString body;
    if (m_validUtf8) {
        body = TextFile::fromUtf8(QByteArrayView(m_shown).first(m_shownCut ? completeLength(m_shown) : m_shown.size()));
    } else {
        body = TextFile::fromWindows1252(m_shown);
    }
    if (m_shownCut)
        body += QStringLiteral("\r\n") + HttpClient::bodyCutNote();
    return m_headerText + body;
}
