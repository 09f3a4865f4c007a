/*
 * Supplies the Ranking tab's fixed texts: the lines of the information dialog's memo and the
 * choices of the depth box, each returned as a new QStringList on every call.
 */
#include "core/ranking/RankingTexts.h"

namespace RankingTexts {

QStringList informationLines()
{
    // Each element is one line of the memo. The empty elements are the blank lines between the
    // engines' paragraphs, and a longer paragraph spans several elements.
    return {
        u"There are many different methods of searching for websites on the major search engines, "_qs,
        u"and each method will produce different results.  When it makes sense, Morvex's ranking "_qs,
        u"feature will use the default method.  However, in some cases, the defualt doesn't provide a "_qs,
        u"fair result due to the type of grouping.  Following is a list of methods used by Morvex:"_qs,
        u""_qs,
        u"InfoSeek:"_qs,
        u"Ungrouped Search.  When you do a search on Infoseek, you may see the words 'Grouped "_qs,
        u"by Site'.  This method does not group by true ranking, so we use ungrouped results."_qs,
        u""_qs,
        u"Yahoo:"_qs,
        u"Morvex does a default search with Yahoo.  However, when Yahoo does not find a match, it "_qs,
        u"auto-defaults to an Alta-Vista Search.  In this case, Morvex will return a ZERO, and whatever your "_qs,
        u"Alta-Vista results are will also hold true for Yahoo."_qs,
        u""_qs,
        u"Alta Vista:"_qs,
        u"Morvex performs a default search."_qs,
        u""_qs,
        u"AOL NetFind:"_qs,
        u"Morvex performs a default search."_qs,
        u""_qs,
        u"Lycos:"_qs,
        u"Morvex performs a default search."_qs,
        u""_qs,
        u"Excite:"_qs,
        u"Morvex performs a default search."_qs,
        u""_qs,
        u"Hot Bot:"_qs,
        u"Morvex performs a default search."_qs,
        u""_qs,
        u"Web Crawler:"_qs,
        u"Morvex performs a default search."_qs,
    };
}

QStringList depthChoices()
{
    // These are steps of 50 from 50 to 500. 500 is also the most that RankingCheck::searchDepth
    // accepts, so no choice is clamped. DefaultDepth's "50" is the first choice.
    return {u"50"_qs, u"100"_qs, u"150"_qs, u"200"_qs, u"250"_qs, u"300"_qs, u"350"_qs, u"400"_qs, u"450"_qs, u"500"_qs};
}

} // namespace RankingTexts
