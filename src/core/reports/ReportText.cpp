/*
 * Supplies the separators, padded label lines and file byte encodings shared by the text and HTML
 * reports.
 */
#include "core/reports/ReportText.h"

namespace ReportText {

namespace {
    constexpr int SeparatorWidth = 65;
    constexpr int LabelWidth = 21;
} // namespace

QString equalsLine()
{
    return QString(SeparatorWidth, u'=');
}

QString dashLine()
{
    return QString(SeparatorWidth, u'-');
}

QString labelLine(const QString& label, const QString& value)
{
    // leftJustified pads but never truncates, so a label of 21 or more characters pushes the colon
    // to the right.
    return label.leftJustified(LabelWidth) + QStringLiteral(": ") + value;
}

QByteArray fileBytes(const QStringList& lines)
{
    QByteArray out;
    for (const QString& line : lines) {
        out += line.toUtf8();
        out += "\r\n";
    }
    return out;
}

QByteArray htmlFileBytes(const QStringList& lines)
{
    return QByteArrayLiteral("\xEF\xBB\xBF") + fileBytes(lines);
}

} // namespace ReportText
