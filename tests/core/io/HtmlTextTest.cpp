#include "core/io/HtmlText.h"

#include <gtest/gtest.h>

namespace {

struct Case {
    const char* html;
    const char* text;
};

const Case Cases[] = {
    {"", ""},
    {"plain words", "plain words"},
    // Blanks melt into one space; a line break of the source is a blank.
    {"<p>third\n answer</p>\nend", "third answer\nend"},
    {"  lead\t\r\n and  trail  ", "lead and trail"},
    {"<b>word</b> <a href=\"http://x.test/\">Result</a> ", "word Result"},
    // Blocks start lines of their own; <br> breaks one, even twice.
    {"<p>a</p><p>b</p>", "a\nb"},
    {"<div><h1>Title</h1><ul><li>one<li>two</ul></div>after", "Title\none\ntwo\nafter"},
    {"<table><tr><td>1</td><td>2</td></tr></table>", "1\n2"},
    {"a<br>b<BR/>c<br><br>d", "a\nb\nc\n\nd"},
    // Hidden contents and markup that shows nothing.
    {"<html><head><title>T</title><style>p{}</style></head><body>seen</body></html>", "seen"},
    {"<script>if (a < b) document.write('</p>x')</script>shown<SCRIPT type=x>y</Script>", "shown"},
    {"a<!-- <p>not</p> -->b<!DOCTYPE html><?xml v?>c", "abc"},
    {"<img src=\"secret.png\" alt=\"x\">only<link rel=stylesheet href=/etc/passwd>", "only"},
    // A '>' in a quoted value does not end the tag.
    {"<a title=\"1 > 0\" href='b>c'>link</a>", "link"},
    // A '<' that opens no tag is text.
    {"1 < 2 <3 <", "1 < 2 <3 <"},
    // References.
    {"&amp;&lt;&gt;&quot;&apos;", "&<>\"'"},
    {"caf&eacute; &#233;&#xE9;&#XE9; &euro;&copy;&yuml;", "caf\u00e9 \u00e9\u00e9\u00e9 \u20ac\u00a9\u00ff"},
    {"a&nbsp;&nbsp;b", "a  b"},
    {"&#128512;", "\U0001F600"},
    {"&#0;&#xD800;&#1114112;", "\uFFFD\uFFFD\uFFFD"},
    {"AT&T &unknown; &amp &#x; &;", "AT&T &unknown; &amp &#x; &;"},
    // Preformatted text keeps its blanks and lines.
    {"<pre>a  b\r\n  c</pre>d  e", "a  b\n  c\nd e"},
    // Cut anywhere: an open tag, comment or script hides the rest.
    {"shown<a href=\"x", "shown"},
    {"shown<!-- never closed", "shown"},
    {"shown<script>never closed", "shown"},
};

} // namespace

TEST(HtmlText, ShowsWhatAReaderSeesOfAPage)
{
    for (const Case& c : Cases) {
        const QString html = QString::fromUtf8(c.html);
        EXPECT_EQ(HtmlText::visibleText(html), QString::fromUtf8(c.text)) << c.html;
    }
}

// The text is never longer than the page, so showing it costs memory of the
// order of the page whatever the page holds.
TEST(HtmlText, TextIsNeverLongerThanThePage)
{
    for (const char* html : {"&lt;&lt;&lt;", "<br><br><br>", "a<p>b<p>c<p>", "&#128512;&#128512;", "a \n b \n"}) {
        const QString page = QString::fromUtf8(html).repeated(1000);
        EXPECT_LE(HtmlText::visibleText(page).size(), page.size()) << html;
    }
}

// Made a few characters at a time, each page gives the same text as at once:
// nothing is lost or doubled where a part ends, whatever it ends in.
TEST(HtmlText, APageMadeAPartAtATimeGivesTheSameText)
{
    for (const Case& c : Cases) {
        const QString html = QString::fromUtf8(c.html);
        for (const qsizetype part : {1, 2, 5}) {
            HtmlText::VisibleTextMaker maker(html);
            int parts = 0;
            qsizetype read = 0;
            while (!maker.advance(part)) {
                ASSERT_GT(maker.read(), read) << "each part goes on";
                read = maker.read();
                ASSERT_LT(++parts, 1000) << c.html;
            }
            EXPECT_EQ(maker.read(), html.size());
            EXPECT_EQ(maker.take(), QString::fromUtf8(c.text)) << c.html << " in parts of " << part;
        }
    }
    // A long page is not made whole by its first part.
    const QString page = QStringLiteral("<p>word &amp; more</p>\n").repeated(10000);
    HtmlText::VisibleTextMaker maker(page);
    EXPECT_FALSE(maker.advance(1000));
    EXPECT_LT(maker.read(), 1100);
}
