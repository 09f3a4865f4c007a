#pragma once

#include "core/io/Clock.h"
#include "core/io/FileDialogRequest.h"
#include "core/reports/RunSummary.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <optional>

class Workspace;

// The submission report of the last site a run handled, as plain text or as
// a web page, written on demand into a file the user picks or automatically
// after each site into the reports folder. User texts go in unchanged, with
// no escaping, in both forms.
namespace SubmissionReport {

enum class Format { Text, Html };

// What the save dialog is set to before the user picks a file.
FileDialogRequest saveDialog(Format format);

// The 18 keywords joined by single blanks, empty ones included.
QString keywordsLine(const RunSummary& summary);

// The report's lines; "now" gives the date line.
QStringList textLines(const RunSummary& summary, const QDateTime& now = Clock::now());
QStringList htmlLines(const RunSummary& summary, const QDateTime& now = Clock::now());
QStringList lines(Format format, const RunSummary& summary, const QDateTime& now = Clock::now());

// The automatic report's file name for a title: the title and ".txt" or
// ".htm". A "/" or a control character in the title becomes "_", and a title
// of "." or ".." becomes "_", so the file stays a plain file inside the
// reports folder; the report itself keeps the title as it is.
QString autoReportFileName(const QString& title, Format format);
// The working folder's reports folder, then the file name above.
QString autoReportPath(const Workspace& workspace, const QString& title, Format format);

// Writes the report into the file, replacing it whole. Throws MorvexError
// when it cannot be written.
void write(const QString& path, Format format, const RunSummary& summary, const QDateTime& now = Clock::now());

// The report after a site: into the working folder's reports folder,
// named after the site's title, replacing any file of that name, without a
// message. The reports folder is not created. Returns the file's path.
QString writeAutomatic(const Workspace& workspace, Format format, const RunSummary& summary,
    const QDateTime& now = Clock::now());

// The report on demand into the file the user chose. Returns the messages
// the window then shows, in order: the "saved" message, then the
// multiple-site message when more than one site is listed to submit.
// Nothing is returned when writing fails: the error is thrown.
QStringList writeChosen(const QString& path, Format format, const RunSummary& summary, int listedSites,
    const QDateTime& now = Clock::now());

// "Your Text report has been saved" / "Your HTML report has been saved".
QString savedMessage(Format format);
// The notice that a report covers only the last site of a run.
QString multipleSiteMessage();
// That notice when more than one site is listed to submit, else nothing.
std::optional<QString> multipleSiteNotice(int listedSites);

} // namespace SubmissionReport
