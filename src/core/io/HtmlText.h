#pragma once

#include <QString>
#include <QStringView>
#include <memory>

// The text a reader sees of an HTML page, made in one pass over it and never
// longer than the page: tags, comments and the contents of scripts, style
// sheets and the title are left out; block elements (paragraphs, headings,
// list items, table rows and cells, ...) start lines of their own and <br>
// breaks a line; runs of blanks become one space outside <pre>; character
// references (&amp;, &#233;, &#xE9;, the common named ones) become their
// characters. Nothing a page names (images, style sheets, frames) is read.
namespace HtmlText {

QString visibleText(QStringView html);

class Converter;

// The same text made a part at a time, so that a long page can be turned
// into text between other work: each advance() goes on through about the
// number of characters it is given, and the text in the end is exactly what
// visibleText() gives. The page must stay unchanged while it is made.
class VisibleTextMaker {
public:
    explicit VisibleTextMaker(QStringView html);
    ~VisibleTextMaker();
    VisibleTextMaker(const VisibleTextMaker&) = delete;
    VisibleTextMaker& operator=(const VisibleTextMaker&) = delete;

    // Goes on through at least `characters` more of the page (a tag, a
    // reference or a word is never cut, and a script or a style sheet is
    // passed over whole), or to its end. Gives whether the text is whole.
    bool advance(qsizetype characters);
    bool isDone() const;
    // How much of the page has been read.
    qsizetype read() const;
    // The whole text, once done; the maker is empty afterwards.
    QString take();

private:
    std::unique_ptr<Converter> m_converter;
};

} // namespace HtmlText
