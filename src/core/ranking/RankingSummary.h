#pragma once

#include <QString>
#include <array>

// The eight search engines a ranking check can ask, in the order every
// check, report and mail walks them.
enum class RankEngine { InfoSeek, Yahoo, AltaVista, AolNetFind, Lycos, Excite, HotBot, WebCrawler };

inline constexpr std::array<RankEngine, 8> AllRankEngines
    = {RankEngine::InfoSeek, RankEngine::Yahoo, RankEngine::AltaVista, RankEngine::AolNetFind, RankEngine::Lycos,
        RankEngine::Excite, RankEngine::HotBot, RankEngine::WebCrawler};

// What the ranking reports and the ranking mail are written from: the Ranking
// tab's texts and, per engine, whether it was ticked and the position its
// panel shows (0 when none was found).
struct RankingSummary {
    struct Row {
        RankEngine engine = RankEngine::InfoSeek;
        bool ticked = false;
        int position = 0;
    };

    QString site; // the site box's text, as typed
    QString phrase; // the key-phrase edit's text ("+" for blanks after a check)
    QString depth; // the depth box's text, even when it is no number
    std::array<Row, 8> rows{}; // in AllRankEngines order
};
