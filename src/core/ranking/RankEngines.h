#pragma once

#include "core/ranking/RankingSummary.h"

#include <QString>
#include <QStringView>

// What the ranking check knows of each of its eight engines.
namespace RankEngines {

struct Info {
    RankEngine engine;
    // The engine's name in its host setting, "RankHost <name>" (no blanks).
    QStringView settingName;
    QStringView defaultHost;
    // Results on one page.
    int pageSize;
    // What the page scan looks for: the text before each result's address
    // and the text that ends it.
    QStringView marker;
    QStringView delimiter;
    // The caption while a page is fetched starts with this (HotBot's first
    // page has a prefix of its own); the caption once the engine is done.
    QStringView statusPrefix;
    QStringView firstStatusPrefix;
    QStringView doneCaption;
    // The check box's caption until a check writes over it.
    QStringView designCaption;
    // The first page has a query of its own, and is asked for even when
    // the depth asks for none.
    bool firstPageApart;
};

const Info& info(RankEngine engine);

// Index of the engine in AllRankEngines.
int indexOf(RankEngine engine);

// The engine's host: the "RankHost <name>" setting, or its default.
QString host(RankEngine engine);

// Path and query of a result page. encodedPhrase goes in as it stands;
// pageStart is the 0-based index of the page's first result (0 asks for the
// first-page query of an engine whose first page is apart).
QString pagePath(RankEngine engine, const QString& encodedPhrase, int pageStart);

// The caption while the page that starts at pageStart is fetched.
QString statusCaption(RankEngine engine, int pageStart);

// The captions of an engine's two other ends.
inline constexpr QStringView FailedCaption = u"Unable to rank - Try Later";
inline constexpr QStringView NoMatchCaption = u"No Match - See Alta Vista";

// Whether a failed request's message is Yahoo saying it found nothing: it
// then redirects the search to another engine.
bool isNoMatchRedirect(const QString& message);

} // namespace RankEngines
