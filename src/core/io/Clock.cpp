#include "core/io/Clock.h"

#include <QLocale>

namespace {
std::function<QDateTime()>& source()
{
    static std::function<QDateTime()> s;
    return s;
}
} // namespace

namespace Clock {

QDateTime now()
{
    return source() ? source()() : QDateTime::currentDateTime();
}

void setSource(std::function<QDateTime()> s)
{
    source() = std::move(s);
}

QString shortDate(const QDateTime& t)
{
    return QLocale::system().toString(t.date(), QLocale::ShortFormat);
}

QString longTime(const QDateTime& t)
{
    return QLocale::system().toString(t.time(), QLocale::LongFormat);
}

} // namespace Clock
