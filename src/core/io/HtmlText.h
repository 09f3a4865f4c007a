#pragma once

#include <QString>
#include <QStringView>

// The text a reader sees of an HTML page, made in one pass over it and never
// longer than the page: tags, comments and the contents of scripts, style
// sheets and the title are left out; block elements (paragraphs, headings,
// list items, table rows and cells, ...) start lines of their own and <br>
// breaks a line; runs of blanks become one space outside <pre>; character
// references (&amp;, &#233;, &#xE9;, the common named ones) become their
// characters. Nothing a page names (images, style sheets, frames) is read.
namespace HtmlText {

QString visibleText(QStringView html);

} // namespace HtmlText
