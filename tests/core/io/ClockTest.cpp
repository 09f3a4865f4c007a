#include "core/io/Clock.h"
#include "support/QtPrinters.h"

#include <QTimeZone>
#include <gtest/gtest.h>

namespace {

// Reports and the run write the time alone: the long format without the
// zone, wherever the locale puts it (after, before, in brackets, after a
// comma) and whatever literal text it holds.
TEST(Clock, LongTimeIsTheTimeWithoutItsZone)
{
    const struct {
        const char* locale;
        QString text;
    } cases[] = {
        {"C", "19:01:32"},
        {"en_US", "7:01:32 PM"},
        {"de_DE", "19:01:32"},
        {"eu_ES", "19:01:32"}, // "HH:mm:ss (t)"
        {"be_BY", "19:01:32"}, // "HH:mm:ss, t"
        {"my_MM", u"\u1041\u1049:\u1040\u1041:\u1043\u1042"_qs}, // "t HH:mm:ss"
        {"zh_TW", "B19:01:32"}, // "Bh:mm:ss [t]"
        {"fr_CA", "19 h 01 min 32 s"}, // quoted letters stay
        {"nn_NO", "kl. 19:01:32"},
        {"ja_JP", u"19\u664201\u520632\u79d2"_qs},
    };
    for (const auto& c : cases) {
        const QLocale locale(QString::fromLatin1(c.locale));
        EXPECT_EQ(locale.toString(QTime(19, 1, 32), Clock::longTimeFormat(locale)), c.text) << c.locale;
    }
}

TEST(Clock, ReportTimeNamesNoZone)
{
    const QDateTime utc(QDate(2024, 3, 9), QTime(19, 1, 32), QTimeZone::utc());
    const QDateTime berlin(QDate(2024, 3, 9), QTime(19, 1, 32), QTimeZone("Europe/Berlin"));
    for (const QDateTime& t : {utc, berlin}) {
        const QString text = Clock::longTime(t);
        EXPECT_FALSE(text.contains(t.timeZoneAbbreviation())) << text.toStdString();
        EXPECT_FALSE(text.endsWith(u' ')) << text.toStdString();
    }
}

} // namespace
