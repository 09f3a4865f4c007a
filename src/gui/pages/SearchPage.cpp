/*
 * Builds the Search tab: one radio button per engine in a button group, an editable box for a site
 * or words, and a Check Site button. The box's choices come from the saved site profiles through
 * refillSites. A click on Check Site runs checkSite under guarded; it finds the checked engine and
 * has UiServices open SearchQuery's URL for that engine and the box's text. m_engineButtons keeps
 * the buttons in AllSearchEngines order, so index i means the same engine here, in checkSite and
 * in chooseFirstEngine, which ticks index 0.
 */
#include "gui/pages/SearchPage.h"

#include "core/site/SiteProfileStore.h"
#include "gui/Guarded.h"
#include "gui/HelpTopics.h"
#include "gui/UiServices.h"
#include "gui/widgets/FormHelpers.h"
#include "gui/widgets/SiteChoices.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QGridLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

using FormHelpers::named;
using FormHelpers::setHint;

namespace {

constexpr int Topic = 5000;

// Names for code, in the order of AllSearchEngines.
const char* const ButtonNames[] = {"infoseekButton", "yahooButton", "altaVistaButton", "lycosButton",
    "aolNetFindButton", "exciteButton", "hotBotButton", "webCrawlerButton"};
// Keeps the names in step with the engines: an engine added without a name fails to compile
// instead of reading past the array.
static_assert(std::size(ButtonNames) == AllSearchEngines.size());

} // namespace

SearchPage::SearchPage(const SiteProfileStore& profiles, QWidget* parent)
    : QWidget(parent)
    , m_profiles(profiles)
{
    setObjectName(QStringLiteral("searchPage"));
    HelpTopics::set(this, Topic);
    auto* grid = new QGridLayout(this);

    auto* engines = new QVBoxLayout;
    // The group is parented to the page, so the page owns it; as a QButtonGroup it is exclusive by
    // default, so at most one engine is ticked.
    auto* group = new QButtonGroup(this);
    for (std::size_t i = 0; i < AllSearchEngines.size(); ++i) {
        // The i-th button takes the caption and object name of the i-th engine, and it is stored
        // at the same index at the end of the loop.
        auto* b = named(new QRadioButton(SearchQuery::caption(AllSearchEngines[i]), this), ButtonNames[i]);
        setHint(b, SearchQuery::EngineHint);
        HelpTopics::set(b, Topic);
        group->addButton(b);
        engines->addWidget(b);
        m_engineButtons[i] = b;
    }
    engines->addStretch(1);
    grid->addLayout(engines, 0, 0, 2, 1);

    m_searchBox = named(new QComboBox(this), "searchBox", QStringLiteral("Site or words to search for"));
    m_searchBox->setEditable(true);
    // Typed text is never added as a choice, so the list holds only what refillSites puts there.
    m_searchBox->setInsertPolicy(QComboBox::NoInsert);
    setHint(m_searchBox, SearchQuery::TextHint);
    HelpTopics::set(m_searchBox, Topic);
    grid->addWidget(m_searchBox, 0, 1, Qt::AlignTop);

    m_checkSiteButton
        = named(new QPushButton(SearchQuery::CheckSiteCaption, this), "checkSiteButton", SearchQuery::CheckSiteCaption);
    HelpTopics::set(m_checkSiteButton, Topic);
    grid->addWidget(m_checkSiteButton, 1, 1, Qt::AlignLeft | Qt::AlignTop);
    grid->setColumnStretch(1, 1);
    grid->setRowStretch(1, 1);
    connect(m_checkSiteButton, &QPushButton::clicked, this, [this] { guarded(this, [this] { checkSite(); }); });
}

void SearchPage::refillSites()
{
    SiteChoices::refill(m_searchBox, m_profiles, SiteChoices::Order::Sorted);
}

void SearchPage::chooseFirstEngine()
{
    m_engineButtons.front()->setChecked(true);
}

void SearchPage::checkSite()
{
    // Stops at the first ticked button. If none is ticked, as before chooseFirstEngine has run,
    // the click opens nothing.
    for (std::size_t i = 0; i < AllSearchEngines.size(); ++i) {
        if (m_engineButtons[i]->isChecked()) {
            UiServices::instance().openUrl(SearchQuery::url(AllSearchEngines[i], m_searchBox->currentText()));
            return;
        }
    }
}
