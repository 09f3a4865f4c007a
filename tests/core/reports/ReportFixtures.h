#pragma once

#include "core/io/Clock.h"
#include "core/reports/RunSummary.h"

#include <QDateTime>
#include <QFile>
#include <QString>
#include <QStringList>

// The moment the reports of these tests are made.
inline QDateTime reportTime()
{
    return QDateTime(QDate(2024, 3, 5), QTime(14, 7, 9));
}

// A small run over one site; the tests change the lists and the keywords.
inline RunSummary sampleRun()
{
    RunSummary s;
    s.reportName = "Brennmoor Promotions";
    s.reportUrl = "http://www.brennmoor.example";
    s.started = "09:15:02";
    s.completed = "09:17:45";
    s.currentEngine = "Lycos";
    s.site.forward = "http://";
    s.site.url = "www.garden.example";
    s.site.title = "Garden & <Tools>";
    s.site.category = "Shopping";
    s.site.email = "bob@garden.example";
    s.fullUrl = "http://www.garden.example";
    s.descriptionLine = "Spades & rakes for <every> garden. ";
    return s;
}

inline RunSummary threeSuccessesTwoFailures()
{
    RunSummary s = sampleRun();
    s.site.keys[0] = "spade";
    s.site.keys[1] = "rake";
    s.site.keys[2] = "hoe";
    s.successes = {"AltaVista", "Excite", "HotBot"};
    s.failures = {"Lycos", "Skipped: WebCrawler"};
    return s;
}

inline RunSummary bothListsEmpty()
{
    RunSummary s = sampleRun();
    for (int i = 0; i < 18; ++i)
        s.site.keys[i] = QString("kw%1").arg(i + 1);
    return s;
}

inline RunSummary allKeywordsEmpty()
{
    RunSummary s = sampleRun();
    s.successes = {"Excite"};
    return s;
}

inline RunSummary onlyKeyword18()
{
    RunSummary s = sampleRun();
    s.site.keys[17] = "compost";
    s.failures = {"Timed Out: Lycos"};
    return s;
}

// An expected file's lines, with @DATE@ and @TIME@ standing for the report
// time in the system's formats.
inline QStringList expectedLines(const QString& name)
{
    QFile f(QStringLiteral(MORVEX_SOURCE_DIR "/tests/core/reports/expected/") + name);
    if (!f.open(QIODevice::ReadOnly))
        return {QStringLiteral("missing expected file ") + name};
    QString text = QString::fromUtf8(f.readAll());
    text.replace("@DATE@", Clock::shortDate(reportTime())).replace("@TIME@", Clock::longTime(reportTime()));
    QStringList lines = text.split('\n');
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

// The bytes of a file holding those lines: CR LF after every line, UTF-8.
inline QByteArray crlfBytes(const QStringList& lines)
{
    QByteArray out;
    for (const QString& l : lines)
        out += l.toUtf8() + "\r\n";
    return out;
}
