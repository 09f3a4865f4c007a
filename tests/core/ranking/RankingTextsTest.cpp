/*
 * Checks the fixed information text: 31 lines, the 14th of them empty, and the last 17 naming six
 * engines that use the default search, each name followed by one line and an empty line between
 * engines (6 × 2 + 5 = 17).
 */
#include "core/ranking/RankingTexts.h"
#include "support/QtPrinters.h"

#include <gtest/gtest.h>

namespace {

TEST(RankingTexts, InformationHasItsThirtyOneLines)
{
    const QStringList lines = RankingTexts::informationLines();
    ASSERT_EQ(lines.size(), 31);
    EXPECT_EQ(lines[2], "feature will use the default method.  However, in some cases, the defualt doesn't provide a ");
    EXPECT_EQ(lines[13], "");
    // Six engines with the default search, an empty line between them.
    const QStringList tail = lines.mid(14);
    EXPECT_EQ(tail,
        (QStringList{"Alta Vista:", "Morvex performs a default search.", "",
            "AOL NetFind:", "Morvex performs a default search.", "", "Lycos:", "Morvex performs a default search.", "",
            "Excite:", "Morvex performs a default search.", "", "Hot Bot:", "Morvex performs a default search.", "",
            "Web Crawler:", "Morvex performs a default search."}));
}

} // namespace
