#pragma once

#include <QDateTime>
#include <QLocale>
#include <QString>
#include <functional>

// The program's clock and its date and time texts. Tests replace the clock.
namespace Clock {

QDateTime now();
void setSource(std::function<QDateTime()> source); // empty restores the real clock

// The system's short date and long time formats.
QString shortDate(const QDateTime& t);
QString longTime(const QDateTime& t);
// The locale's long time format without its time zone.
QString longTimeFormat(const QLocale& locale);

} // namespace Clock
