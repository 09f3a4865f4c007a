#pragma once

#include "core/io/FileDialogRequest.h"
#include "core/ranking/RankingSummary.h"
#include "core/reports/ReportText.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

// The ranking report as a text file and as an HTML page, written from the
// Ranking tab's texts and positions and signed with the report name and
// address of the Options tab. Values go in as they are, unescaped.
namespace RankingReport {

// How the save dialog is set up for one kind of report, and what is shown
// once the file has been written.
const FileDialogRequest& textDialog();
const FileDialogRequest& htmlDialog();
// What the user is told once a report is saved.
QString textSavedMessage();
QString htmlSavedMessage();

// The report's lines, dated `when` (the system's short date and long time).
QStringList textLines(const RankingSummary& summary, const QString& reportName, const QDateTime& when);
QStringList htmlLines(const RankingSummary& summary, const QString& reportName, const QString& reportUrl,
    const QDateTime& when);

// A file's bytes: each line followed by CR LF, as UTF-8; an HTML file's
// begin with the byte-order mark.
using ReportText::fileBytes;
using ReportText::htmlFileBytes;

// Write the report, dated now, replacing the file whole. Throws MorvexError
// when the file cannot be written; the old file is then left as it was.
void writeText(const QString& path, const RankingSummary& summary, const QString& reportName);
void writeHtml(const QString& path, const RankingSummary& summary, const QString& reportName, const QString& reportUrl);

} // namespace RankingReport
