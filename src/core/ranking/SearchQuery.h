#pragma once

#include <QString>
#include <array>

// The engines of the Search tab, in the order of its radio buttons.
enum class SearchEngine { InfoSeek, Yahoo, AltaVista, Lycos, AolNetFind, Excite, HotBot, WebCrawler };

inline constexpr std::array<SearchEngine, 8> AllSearchEngines
    = {SearchEngine::InfoSeek, SearchEngine::Yahoo, SearchEngine::AltaVista, SearchEngine::Lycos,
        SearchEngine::AolNetFind, SearchEngine::Excite, SearchEngine::HotBot, SearchEngine::WebCrawler};

// The query the Search tab opens in the web browser for a text.
namespace SearchQuery {

// The radio button's caption.
QString caption(SearchEngine engine);

// The engine's host: the "SearchHost <name>" setting, or its default. The
// names are those of the captions without blanks, e.g. "SearchHost AltaVista".
QString host(SearchEngine engine);

// "http://", the host, then the engine's path and query with the text as
// its search term (see QueryText::encodeValue).
QString url(SearchEngine engine, const QString& text);

inline const QString EngineHint = QStringLiteral("Select a search engine for this lookup.");
inline const QString TextHint = QStringLiteral("Select a URL or enter keywords to search for in the search engines.");
inline const QString CheckSiteCaption = QStringLiteral("Check Site");
// The error when no browser can be started.
inline const QString BrowserFailure = QStringLiteral("Couldn't launch default browser");

} // namespace SearchQuery
