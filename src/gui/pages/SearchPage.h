#pragma once

#include "core/ranking/SearchQuery.h"

#include <QWidget>
#include <array>

class QComboBox;
class QPushButton;
class QRadioButton;
class SiteProfileStore;

// The Search tab: a site or words to look for, the engine to ask, and
// "Check Site", which opens that engine's query in the web browser.
class SearchPage : public QWidget {
    Q_OBJECT
public:
    explicit SearchPage(const SiteProfileStore& profiles, QWidget* parent = nullptr);

    // The site choices afresh from the saved addresses, sorted; the text
    // typed stays.
    void refillSites();
    // The engine chosen at start.
    void chooseFirstEngine();
    // "Check Site": the chosen engine's query for the text in the browser.
    void checkSite();

private:
    const SiteProfileStore& m_profiles;
    QComboBox* m_searchBox = nullptr;
    // In the order of AllSearchEngines.
    std::array<QRadioButton*, AllSearchEngines.size()> m_engineButtons{};
    QPushButton* m_checkSiteButton = nullptr;
};
