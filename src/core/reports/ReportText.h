#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// The pieces every plain-text report is laid out with.
namespace ReportText {

// 65 "=" and 65 "-".
QString equalsLine();
QString dashLine();

// The label filled with blanks to 21 characters, ": ", then the value.
QString labelLine(const QString& label, const QString& value);

// A report file's bytes: every line followed by CR LF, as UTF-8. Lines are
// taken whole, whatever they hold.
QByteArray fileBytes(const QStringList& lines);

// An HTML file's bytes: the UTF-8 byte-order mark, then fileBytes. A page has
// no charset of its own, and a browser that is not told guesses an old
// single-byte set and garbles every character beyond ASCII.
QByteArray htmlFileBytes(const QStringList& lines);

} // namespace ReportText
