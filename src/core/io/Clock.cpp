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

QString longTimeFormat(const QLocale& locale)
{
    // The locale's long format names the time zone ("HH:mm:ss t",
    // "HH:mm:ss (t)", "t HH:mm:ss"); a time the program writes is the time
    // alone. Quoted text is literal and stays.
    const QString format = locale.timeFormat(QLocale::LongFormat);
    QString out;
    bool quoted = false;
    for (qsizetype i = 0; i < format.size(); ++i) {
        const QChar c = format.at(i);
        if (c == u'\'')
            quoted = !quoted;
        if (quoted || c != u't') {
            out += c;
            continue;
        }
        // The zone, with brackets that held it alone.
        while (i + 1 < format.size() && format.at(i + 1) == u't')
            ++i;
        if (!out.isEmpty() && i + 1 < format.size()
            && ((out.endsWith(u'(') && format.at(i + 1) == u')') || (out.endsWith(u'[') && format.at(i + 1) == u']'))) {
            out.chop(1);
            ++i;
        }
        // The blank or comma that parted it from the time.
        const bool atEnd = i + 1 == format.size();
        while (!out.isEmpty() && (out.endsWith(u' ') || (atEnd && out.endsWith(u','))))
            out.chop(1);
        if (!out.isEmpty() && !atEnd)
            out += u' ';
        while (i + 1 < format.size() && format.at(i + 1) == u' ')
            ++i;
    }
    return out;
}

QString longTime(const QDateTime& t)
{
    const QLocale locale = QLocale::system();
    return locale.toString(t.time(), longTimeFormat(locale));
}

} // namespace Clock
