#pragma once

#include "core/io/Clock.h"
#include "core/ranking/RankingSummary.h"
#include "core/reports/RunSummary.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

// The texts of the two report mails. Each starts with the custom message's
// lines and two empty lines, and ends with the credit to the name and URL on
// reports.
namespace ReportMail {

// The submission report as mail text.
QStringList submissionBody(const QStringList& customMessage, const RunSummary& summary,
    const QDateTime& now = Clock::now());

// The ranking report as mail text; "now" gives the date and time lines.
QStringList rankingBody(const QStringList& customMessage, const QString& reportName, const QString& reportUrl,
    const RankingSummary& ranking, const QDateTime& now = Clock::now());

// The ranking lines shared with the text ranking report: from the first
// equals line under the heading to the equals line after the notes. "phrase
// label" is that report's label for the key phrase ("Using Keywords" here).
QStringList rankingResultLines(const RankingSummary& ranking, const QString& phraseLabel, const QDateTime& now);

// An engine's line in the results: its name column, then the position, or
// "Not Found" (with Yahoo's asterisk) when it has none.
QString rankingEngineLine(RankEngine engine, int position);

} // namespace ReportMail
