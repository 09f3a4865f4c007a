// The Search tab: the engine's query for a site or words, opened through the
// browser service.

#include "MainWindowFixture.h"
#include "gui/HelpTopics.h"

#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>

namespace {

// Fixture for the Search tab. Each engine gets its own host setting, built from its lowercased
// name, so every expected query names that host, e.g. "yahoo.test:8080".
class Search : public MainWindowFixture {
protected:
    void SetUp() override
    {
        writeCatalogue();
        // Each engine's queries go to a host of its own.
        for (const char* name :
            {"InfoSeek", "Yahoo", "AltaVista", "Lycos", "AOLNetFind", "Excite", "HotBot", "WebCrawler"})
            putSetting(QStringLiteral("SearchHost ") + name, QString::fromLatin1(name).toLower() + ".test:8080");
        // The catalogue and the search hosts are written before the window is opened.
        open();
    }

    // Tabs are changed through the tab widget itself, as a user would change them. The list-refill
    // test depends on this, because the list is refilled on a tab change.
    void enterTab(const char* page) { ui<QTabWidget>("tabs")->setCurrentWidget(ui(page)); }

    // Returns the search box's items in the order the box holds them, so a test can compare them
    // with a sorted list.
    QStringList searchItems() const
    {
        auto* box = ui<QComboBox>("searchBox");
        QStringList items;
        for (int i = 0; i < box->count(); ++i)
            items << box->itemText(i);
        return items;
    }

    // Chooses an engine, sets the box's edit text and presses Check Site. The fake browser service
    // records each URL it is asked to open.
    void checkSite(const char* engineButton, const QString& text)
    {
        ui<QRadioButton>(engineButton)->click();
        ui<QComboBox>("searchBox")->setEditText(text);
        ui<QPushButton>("checkSiteButton")->click();
    }
};

// Each engine turns "blue widgets" into its own query. The space becomes '+', and InfoSeek's
// "url:" prefix is encoded as "url%3A".
TEST_F(Search, CheckSiteOpensTheChosenEnginesQuery)
{
    const struct {
        const char* button;
        QString url;
    } cases[] = {
        {"infoseekButton", "http://infoseek.test:8080/Titles?col=WW&qt=url%3Ablue+widgets&lk=ip-noframes"},
        {"yahooButton", "http://yahoo.test:8080/search?p=blue+widgets"},
        {"altaVistaButton", "http://altavista.test:8080/cgi-bin/query?pg=q&what=web&kl=XX&q=blue+widgets"},
        {"lycosButton",
            "http://lycos.test:8080/cgi-bin/pursuit?etemp=error_nojava&mtemp=nojava&adv=1&cat=lycos"
            "&npl=matchmode%3Dand%26adv%3D1&query=blue+widgets"},
        {"aolNetFindButton", "http://aolnetfind.test:8080/search.gw?search=blue+widgets&lk=excite_netfind_us"},
        {"exciteButton", "http://excite.test:8080/search.gw?trace=a&search=blue+widgets"},
        {"hotBotButton",
            "http://hotbot.test:8080/hResult.html/?SM=MC&MT=blue+widgets&DV=7&RG=.com&DC=10&DE=2"
            "&OPs=MDRTP&_v=2&DU=days&SW=web&search.x=20&search.y=9"},
        {"webCrawlerButton", "http://webcrawler.test:8080/cgi-bin/WebQuery?searchText=blue+widgets"},
    };
    enterTab("searchPage");
    for (const auto& c : cases) {
        // Cleared on each pass, so each case sees only the URL its own click opened.
        services.urls.clear();
        checkSite(c.button, "blue widgets");
        EXPECT_EQ(services.urls, QStringList{c.url}) << c.button;
    }
    // No engine's query shows a message.
    EXPECT_TRUE(services.messages.empty());
}

TEST_F(Search, TheSearchTextGoesInAsOneQueryValue)
{
    const struct {
        const char* button;
        QString text;
        QString url;
    } cases[] = {
        // A saved address picked from the list keeps its colon and slashes.
        {"infoseekButton", "http://shop.test/",
            "http://infoseek.test:8080/Titles?col=WW&qt=url%3Ahttp://shop.test/&lk=ip-noframes"},
        {"infoseekButton", "", "http://infoseek.test:8080/Titles?col=WW&qt=url%3A&lk=ip-noframes"},
        // Characters that would end the value or start another are encoded.
        {"yahooButton", "a&b=c#d%e", "http://yahoo.test:8080/search?p=a%26b%3Dc%23d%25e"},
        {"webCrawlerButton", "", "http://webcrawler.test:8080/cgi-bin/WebQuery?searchText="},
    };
    for (const auto& c : cases) {
        services.urls.clear();
        checkSite(c.button, c.text);
        // The text goes into the failure message because two cases share the InfoSeek button and
        // two use an empty text.
        EXPECT_EQ(services.urls, QStringList{c.url}) << c.button << ' ' << c.text.toStdString();
    }
}

TEST_F(Search, TheFirstEngineIsChosenAtStartAndOnlyOneAtATime)
{
    EXPECT_TRUE(ui<QRadioButton>("infoseekButton")->isChecked());
    ui<QRadioButton>("hotBotButton")->click();
    // Counts every checked radio button on the page. After HotBot is clicked, only HotBot should
    // be checked.
    int checked = 0;
    for (QRadioButton* b : ui("searchPage")->findChildren<QRadioButton*>())
        checked += b->isChecked() ? 1 : 0;
    EXPECT_EQ(checked, 1);
    EXPECT_TRUE(ui<QRadioButton>("hotBotButton")->isChecked());
}

// A browser that fails records no URL and shows one error. The tab keeps the chosen engine and the
// text.
TEST_F(Search, ABrowserThatCannotStartShowsTheErrorAndTheTabStaysUsable)
{
    services.browserFails = true;
    checkSite("yahooButton", "widgets");
    EXPECT_EQ(services.errors(), QStringList{"Couldn't launch default browser"});
    EXPECT_TRUE(services.urls.isEmpty());
    services.browserFails = false;
    // The button is clicked on its own: Yahoo and "widgets" from the failed attempt are still set,
    // so the same query opens.
    ui<QPushButton>("checkSiteButton")->click();
    EXPECT_EQ(services.urls, QStringList{"http://yahoo.test:8080/search?p=widgets"});
}

TEST_F(Search, EveryTabChangeRefillsTheListSortedAndKeepsTheText)
{
    enterTab("searchPage");
    // There is no list file yet, so the list starts empty.
    EXPECT_EQ(searchItems(), QStringList{});
    dir.writeLines("sites/mvzurls.mvz", {"http://b.test", "http://A.test", "http://c.test"});
    ui<QComboBox>("searchBox")->setEditText("my words");
    enterTab("rankingPage");
    // The file's order, b, A, c, comes out sorted as A, b, c. The edit text typed before the tab
    // change is kept.
    EXPECT_EQ(searchItems(), (QStringList{"http://A.test", "http://b.test", "http://c.test"}));
    EXPECT_EQ(ui<QComboBox>("searchBox")->currentText(), "my words");

    // A site saved meanwhile is listed the next time.
    dir.writeLines("sites/mvzurls.mvz", {"http://b.test", "http://aa.test"});
    enterTab("searchPage");
    EXPECT_EQ(searchItems(), (QStringList{"http://aa.test", "http://b.test"}));
    // No list file: the choices stay.
    QFile::remove(dir.path("sites/mvzurls.mvz"));
    enterTab("siteDataPage");
    // With the file removed, the last list read stays in place rather than being emptied.
    EXPECT_EQ(searchItems(), (QStringList{"http://aa.test", "http://b.test"}));
    EXPECT_EQ(ui<QComboBox>("searchBox")->currentText(), "my words");
}

TEST_F(Search, ControlsCarryTheirCaptionsHintsNamesAndHelpTopic)
{
    // All eight engine buttons share one hint. Only the search box and the Check Site button have
    // accessible names.
    const QString engineHint = "Select a search engine for this lookup.";
    const struct {
        const char* control;
        QString caption;
        QString hint;
        QString accessibleName;
    } rows[] = {
        {"infoseekButton", "InfoSeek", engineHint, ""},
        {"yahooButton", "Yahoo", engineHint, ""},
        {"altaVistaButton", "Alta Vista", engineHint, ""},
        {"lycosButton", "Lycos", engineHint, ""},
        {"aolNetFindButton", "AOL Net Find", engineHint, ""},
        {"exciteButton", "Excite", engineHint, ""},
        {"hotBotButton", "Hot Bot", engineHint, ""},
        {"webCrawlerButton", "Web Crawler", engineHint, ""},
        {"searchBox", "", "Select a URL or enter keywords to search for in the search engines.",
            "Site or words to search for"},
        {"checkSiteButton", "Check Site", "", "Check Site"},
    };
    // The radio buttons in their order, top to bottom.
    int lastY = -1;
    enterTab("searchPage");
    // The window is shown and exposed so that the radio buttons have laid-out positions to
    // compare.
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    for (const auto& r : rows) {
        QWidget* w = ui(r.control);
        if (auto* b = qobject_cast<QAbstractButton*>(w)) {
            EXPECT_EQ(b->text(), r.caption) << r.control;
        }
        EXPECT_EQ(w->toolTip(), r.hint) << r.control;
        EXPECT_EQ(w->accessibleName(), r.accessibleName) << r.control;
        // Every control on the tab carries help topic 5000.
        EXPECT_EQ(HelpTopics::of(w), 5000) << r.control;
        if (qobject_cast<QRadioButton*>(w)) {
            // Measured in the page's coordinates. Each radio button must lie lower than the one
            // listed before it, which checks the rows' top-to-bottom order.
            const int y = w->mapTo(ui("searchPage"), QPoint(0, 0)).y();
            EXPECT_GT(y, lastY) << r.control;
            lastY = y;
        }
    }
}

} // namespace
