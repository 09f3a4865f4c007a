// The Ranking tab end to end: the real main window, engines whose result
// pages come from a scripted server on 127.0.0.1.

#include "MainWindowFixture.h"
#include "core/io/Clock.h"
#include "core/ranking/RankEngines.h"
#include "core/ranking/RankingCheck.h"
#include "core/reports/RankingReport.h"
#include "core/ranking/RankingTexts.h"
#include "gui/HelpTopics.h"
#include "gui/pages/RankingPage.h"
#include "gui/widgets/LampWidget.h"
#include "gui/widgets/PlainTextView.h"
#include "gui/widgets/SevenSegmentCounter.h"
#include "support/RankingPages.h"
#include "support/RequestWatch.h"
#include "support/ScriptedHttpServer.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTextDocument>
#include <QTimer>

namespace {

using E = RankEngine;

using namespace RankingPages;

// The same page, its second half sent after a pause.
ScriptedReply slowPage(E e, const QStringList& hosts, int pauseMs = 300)
{
    // Splits the page after its first 10 bytes and sends the rest after pauseMs, so the request
    // stays open long enough for the test to look at the window in the middle of a check.
    const QByteArray all = resultPage(e, hosts);
    return ScriptedReply::slowBody({all.left(10), all.mid(10)}, pauseMs);
}

// Fixed moment for the report tests' clock; their reports are compared with reports built for this
// same time.
const QDateTime When(QDate(2024, 3, 9), QTime(14, 5, 7));

class Ranking : public MainWindowFixture {
protected:
    void SetUp() override
    {
        writeCatalogue();
        // Each test then scripts the server's replies in the order the check will ask for them,
        // one reply per request.
        pointEnginesAt(server);
        open();
        ui<QTabWidget>("tabs")->setCurrentWidget(ui("rankingPage"));
    }
    // The clock source is reset after every test, so the fixed time set by RankingReports does not
    // carry over into other tests.
    void TearDown() override { Clock::setSource({}); }

    // What a new user types and ticks.
    void fillIn(const QString& site, const QString& phrase, const QString& depth, std::initializer_list<E> ticked)
    {
        ui<QComboBox>("siteToRankBox")->setEditText(site);
        ui<QLineEdit>("keyPhraseEdit")->setText(phrase);
        ui<QComboBox>("depthBox")->setEditText(depth);
        // click() toggles the box, so naming an engine that is already ticked unticks it.
        for (E e : ticked)
            box(e)->click();
    }

    // Presses "Rank Site"; the check has ended when this returns.
    void rankSite()
    {
        ui<QPushButton>("rankSiteButton")->click();
        // Fails if the click returned while the check was still running.
        ASSERT_FALSE(check().isRunning());
    }

    // Runs a step while the count-th request waits for its answer.
    void whenRequestArrives(int count, std::function<void()> step)
    {
        ::whenRequestArrives(server, window.get(), count, std::move(step));
    }
    QStringList targets() const { return requestTargets(server); }

    // Each engine's widgets are found by 'ranking', its name and a suffix, for example
    // rankingInfoSeekBox, rankingInfoSeekLamp and rankingInfoSeekPosition.
    QCheckBox* box(E e) const { return ui<QCheckBox>(("ranking" + nameOf(e) + "Box").toLatin1().constData()); }
    LampWidget* lamp(E e) const { return ui<LampWidget>(("ranking" + nameOf(e) + "Lamp").toLatin1().constData()); }
    SevenSegmentCounter* digits(E e) const
    {
        return ui<SevenSegmentCounter>(("ranking" + nameOf(e) + "Position").toLatin1().constData());
    }
    RankingCheck& check() const { return *find<RankingCheck>(window.get(), "rankingCheck"); }
    RankingPage& rankingPage() const { return *ui<RankingPage>("rankingPage"); }

    // What one engine's row shows.
    struct Row {
        QString caption;
        bool lit;
        QString digits;
        bool operator==(const Row&) const = default;
        friend void PrintTo(const Row& r, std::ostream* os)
        {
            *os << '"' << r.caption.toStdString() << "\" " << (r.lit ? "lit" : "dark") << " [" << r.digits.toStdString()
                << ']';
        }
    };
    // A row compares the caption, the lamp state and the counter text; the counter shows three
    // characters, blanks when there is no position and a right-aligned number such as ' 28'
    // otherwise.
    Row row(E e) const { return {box(e)->text(), lamp(e)->isLit(), digits(e)->displayText()}; }

    ScriptedHttpServer server;
};

TEST_F(Ranking, ANewUserSeesNothingCheckedAndTheDepthAtFifty)
{
    EXPECT_EQ(ui<QComboBox>("siteToRankBox")->currentText(), "");
    EXPECT_EQ(ui<QComboBox>("siteToRankBox")->count(), 0);
    EXPECT_EQ(ui<QLineEdit>("keyPhraseEdit")->text(), "");
    auto* depth = ui<QComboBox>("depthBox");
    EXPECT_EQ(depth->currentText(), "50");
    QStringList choices;
    for (int i = 0; i < depth->count(); ++i)
        choices << depth->itemText(i);
    // The depth choices run from 50 to 500 in steps of 50, with 50 selected.
    EXPECT_EQ(choices, (QStringList{"50", "100", "150", "200", "250", "300", "350", "400", "450", "500"}));
    const char* captions[] = {"Check Infoseek", "Check Yahoo", "Check Alta Vista", "Check AOL Net Find", "Check Lycos",
        "Check Excite", "Check Hot Bot", "Check Web Crawler"};
    for (E e : AllRankEngines) {
        EXPECT_FALSE(box(e)->isChecked());
        // The captions array is in the order of RankEngines::indexOf, so each engine is checked
        // against its own caption.
        EXPECT_EQ(row(e), (Row{captions[RankEngines::indexOf(e)], false, "   "}));
        // The lamp's colour is green whether or not it is lit; the lit state is checked through
        // row().
        EXPECT_EQ(lamp(e)->color(), QColor(0, 255, 0));
    }
    // Two columns of four, each row a panel, a check box and a lamp from
    // left to right.
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    for (E e : AllRankEngines) {
        // Indexes 0 to 3 form the first column, headed by E::InfoSeek, and 4 to 7 the second,
        // headed by E::Lycos; each box has its position counter to its left and its lamp to its
        // right.
        const int i = RankEngines::indexOf(e);
        const QPoint at = box(e)->mapTo(&rankingPage(), QPoint(0, 0));
        const QPoint first = box(i < 4 ? E::InfoSeek : E::Lycos)->mapTo(&rankingPage(), QPoint(0, 0));
        EXPECT_EQ(at.x(), first.x()) << i;
        EXPECT_LT(digits(e)->mapTo(&rankingPage(), QPoint(0, 0)).x(), at.x());
        EXPECT_GT(lamp(e)->mapTo(&rankingPage(), QPoint(0, 0)).x(), at.x());
        // Within a column, each box lies below the box of the previous index; the first box of a
        // column has none above it.
        if (i % 4 > 0) {
            EXPECT_GT(at.y(), box(AllRankEngines[i - 1])->mapTo(&rankingPage(), QPoint(0, 0)).y());
        }
    }
    // The second column starts to the right of the first column's lamp, so the two columns do not
    // overlap.
    EXPECT_GT(box(E::Lycos)->mapTo(&rankingPage(), QPoint(0, 0)).x(),
        lamp(E::InfoSeek)->mapTo(&rankingPage(), QPoint(0, 0)).x());
}

TEST_F(Ranking, RankSiteShowsEachEnginesEnd)
{
    // InfoSeek: the site third on its second page. Yahoo redirects: no match.
    // Alta Vista: not within the depth. HotBot: first on its first page.
    server.script(page(E::InfoSeek, others(25)));
    server.script(slowPage(E::InfoSeek, others(2, {"www.shop.test"})));
    server.script(ScriptedReply::withStatus("302 Found"));
    // Six pages of ten are scripted for E::AltaVista to cover depth 60, none with the site in it.
    for (int i = 0; i < 6; ++i)
        server.script(page(E::AltaVista, others(10)));
    server.script(page(E::HotBot, {"shop.test"}));
    // Replies are used in request order: two for E::InfoSeek, the 302 for E::Yahoo, six for
    // E::AltaVista and one for E::HotBot, ten requests in all, as asserted below.
    fillIn("shop.test", "blue widgets", "60", {E::InfoSeek, E::Yahoo, E::AltaVista, E::HotBot});

    // While InfoSeek's second page is on its way.
    Row during{};
    QStringList enabled;
    // The second request is E::InfoSeek's slow second page, so the step runs while the check is in
    // the middle of its run.
    whenRequestArrives(2, [&] {
        // The row shows the check's state within a frame.
        const Row expected{"Checking InfoSeek results 26 to 50", true, "   "};
        // Whether it did is for the check after the run, from the row kept here.
        static_cast<void>(QTest::qWaitFor([&] { return row(E::InfoSeek) == expected; }, 2000));
        during = row(E::InfoSeek);
        // Records which of these controls are enabled mid-check: the run disables the inputs and
        // Rank Site, while the three report buttons stay usable.
        for (const char* name : {"rankSiteButton", "siteToRankBox", "keyPhraseEdit", "depthBox", "rankTextReportButton",
                 "rankHtmlReportButton", "rankEmailReportButton"})
            if (ui(name)->isEnabled())
                enabled << name;
    });
    rankSite();

    EXPECT_EQ(during, (Row{"Checking InfoSeek results 26 to 50", true, "   "}));
    EXPECT_EQ(enabled, (QStringList{"rankTextReportButton", "rankHtmlReportButton", "rankEmailReportButton"}));
    // The site is third on the second page of 25, so its position is 25 + 3 = 28; the lamp is dark
    // again once the engine is done.
    EXPECT_EQ(row(E::InfoSeek), (Row{"Checked InfoSeek", false, " 28"}));
    // A redirect from E::Yahoo counts as no match, and the caption points to Alta Vista.
    EXPECT_EQ(row(E::Yahoo), (Row{"No Match - See Alta Vista", false, "   "}));
    EXPECT_EQ(row(E::AltaVista), (Row{"Checked Alta Vista", false, "   "}));
    EXPECT_EQ(row(E::HotBot), (Row{"Checked Hot Bot", false, "  1"}));
    // Engines left unticked are not asked and keep their captions.
    EXPECT_EQ(row(E::Lycos), (Row{"Check Lycos", false, "   "}));
    // The box keeps its fixed accessible name; its current caption is given as the accessible
    // description.
    EXPECT_EQ(box(E::InfoSeek)->accessibleName(), "Check Infoseek");
    EXPECT_EQ(box(E::InfoSeek)->accessibleDescription(), "Checked InfoSeek");

    // The check writes the phrase back into the edit with its space as +, the form used in the
    // request targets.
    EXPECT_EQ(ui<QLineEdit>("keyPhraseEdit")->text(), "blue+widgets");
    for (const char* name : {"rankSiteButton", "siteToRankBox", "keyPhraseEdit", "depthBox"})
        EXPECT_TRUE(ui(name)->isEnabled()) << name;
    const QStringList t = targets();
    ASSERT_EQ(t.size(), 10);
    // st is the first result asked for and nh the count, so depth 60 at 25 per page asks for st=1,
    // then st=26, and stops there because the site is found.
    EXPECT_EQ(t[0], "/Titles?qt=blue+widgets&lk=ip-noframes&st=1&rf=0&nh=25");
    EXPECT_EQ(t[1], "/Titles?qt=blue+widgets&lk=ip-noframes&st=26&rf=0&nh=25");
    EXPECT_TRUE(t[2].startsWith("/search?o=1&p=blue+widgets&")) << t[2].toStdString();
    // t[9] is E::HotBot's request, the last of the ten.
    EXPECT_TRUE(t[9].startsWith("/QR38TbKy0F1D2E3A4B5C6D7E8F9A0B1C2D3E4F5A/hResult.html?SM=MC&MT=blue+widgets&"));
    // Each request carries the application's fixed User-Agent.
    EXPECT_EQ(server.requests().at(0).header("User-Agent"), "Morvex");
    EXPECT_TRUE(services.messages.empty()) << services.texts().join('|').toStdString();

    // A second check sends the phrase as the first did.
    box(E::InfoSeek)->click();
    box(E::Yahoo)->click();
    box(E::AltaVista)->click();
    server.script(page(E::HotBot, {"www.result1.test", "www.shop.test"}));
    rankSite();
    // The phrase already holds + and is sent as it stands, not encoded a second time.
    EXPECT_TRUE(targets().last().contains("MT=blue+widgets&")) << targets().last().toStdString();
    EXPECT_EQ(row(E::HotBot), (Row{"Checked Hot Bot", false, "  2"}));
    // An engine left out of the second run keeps its earlier caption and position.
    EXPECT_EQ(row(E::InfoSeek), (Row{"Checked InfoSeek", false, " 28"}));
}

TEST_F(Ranking, AFailedEngineSaysSoAndTheCheckGoesOn)
{
    // Depth 60 needs three pages of 25 from E::InfoSeek; the third answers 500, which fails that
    // engine only.
    server.script(page(E::InfoSeek, others(25)));
    server.script(page(E::InfoSeek, others(25)));
    server.script(ScriptedReply::withStatus("500 Server Error"));
    server.script(page(E::Yahoo, others(3, {"shop.test"})));
    fillIn("shop.test", "widgets", "60", {E::InfoSeek, E::Yahoo});
    rankSite();
    // The failure reaches the message box together with the server's status line.
    EXPECT_EQ(services.texts(), QStringList{"Error   : 151: 500 Server Error"});
    EXPECT_EQ(row(E::InfoSeek), (Row{"Unable to rank - Try Later", false, "   "}));
    EXPECT_EQ(row(E::Yahoo), (Row{"Checked Yahoo", false, "  4"}));
    // Three requests go to E::InfoSeek and one to E::Yahoo, whose page has the site fourth, after
    // three others.
    EXPECT_EQ(server.requestCount(), 4);
}

// An engine that never answers fails once the Options tab's time-out has
// passed, and the check goes on with the next engine.
TEST_F(Ranking, AStalledEngineFailsAfterTheTimeOutOfTheOptions)
{
    // The Options time-out is set to 1; the first reply never comes, so only the time-out ends
    // E::InfoSeek's request.
    ui<QComboBox>("timeOutBox")->setEditText("1");
    server.script(ScriptedReply::neverAnswer());
    server.script(page(E::Yahoo, others(3, {"shop.test"})));
    fillIn("shop.test", "widgets", "25", {E::InfoSeek, E::Yahoo});
    // Without a time-out the check would wait for ever: the test gives up.
    bool gaveUp = false;
    // A 20-second guard cancels the check if the time-out never fires, and gaveUp then fails the
    // test instead of leaving it hanging.
    QTimer::singleShot(20000, window.get(), [&] {
        gaveUp = true;
        check().cancel();
    });
    rankSite();
    ASSERT_FALSE(gaveUp) << "the check waited past its time-out";
    EXPECT_EQ(services.texts(), QStringList{"Error   : 154: Timed out waiting for the answer"});
    EXPECT_EQ(row(E::InfoSeek), (Row{"Unable to rank - Try Later", false, "   "}));
    EXPECT_EQ(row(E::Yahoo), (Row{"Checked Yahoo", false, "  4"}));
}

TEST_F(Ranking, TheCheckGoesThroughTheProxyOfTheOptions)
{
    // The engine's host is set to a name only the proxy sees; through a proxy the request line
    // carries the full absolute URL, which the scripted server records as the target.
    putSetting("RankHost InfoSeek", "search.example");
    ui<QLineEdit>("proxyServerEdit")->setText("127.0.0.1");
    ui<QLineEdit>("proxyPortEdit")->setText(QString::number(server.port()));
    server.script(page(E::InfoSeek, {"shop.test"}));
    fillIn("shop.test", "widgets", "25", {E::InfoSeek});
    rankSite();
    ASSERT_EQ(server.requestCount(), 1);
    EXPECT_EQ(targets()[0], "http://search.example/Titles?qt=widgets&lk=ip-noframes&st=1&rf=0&nh=25");
    // The site is first on the page, so its position is 1.
    EXPECT_EQ(digits(E::InfoSeek)->value(), 1);
}

TEST_F(Ranking, ASecondPressDuringACheckStartsNothing)
{
    // The slow page keeps the only request open while the second press is made from inside the
    // wait.
    server.script(slowPage(E::WebCrawler, others(3)));
    fillIn("shop.test", "widgets", "50", {E::WebCrawler});
    bool pressedAgain = false;
    whenRequestArrives(1, [this, &pressedAgain] {
        // Calls the page's rankSite directly, as a second press would, while the first check is
        // still running.
        rankingPage().rankSite();
        pressedAgain = true;
    });
    rankSite();
    // The second press was made while the first check waited, and whatever it
    // might have started has ended too.
    ASSERT_TRUE(QTest::qWaitFor([&] { return pressedAgain && !check().isRunning(); }, 5000));
    // Only the first check's single request reached the server.
    EXPECT_EQ(server.requestCount(), 1);
    // The site is not among the three results within depth 50, so the engine ends checked with no
    // position.
    EXPECT_EQ(row(E::WebCrawler), (Row{"Checked Web Crawler", false, "   "}));
}

TEST_F(Ranking, ClosingTheWindowDuringACheckStopsItQuietlyFirst)
{
    server.script(ScriptedReply::neverAnswer());
    fillIn("shop.test", "widgets", "50", {E::Lycos, E::Excite});
    window->show();
    // close() returns false while the check runs; the check is then stopped without any message.
    whenRequestArrives(1, [this] { EXPECT_FALSE(window->close()); });
    rankSite();
    EXPECT_EQ(server.requestCount(), 1);
    // Both rows keep their starting captions: E::Lycos's request was stopped, and E::Excite was
    // never asked, since only one request arrived.
    EXPECT_EQ(row(E::Lycos), (Row{"Check Lycos", false, "   "}));
    EXPECT_EQ(row(E::Excite), (Row{"Check Excite", false, "   "}));
    EXPECT_TRUE(services.messages.empty()) << services.texts().join('|').toStdString();
    // The window closes once the run has unwound.
    EXPECT_TRUE(QTest::qWaitFor([this] { return !window->isVisible(); }, 5000));
    EXPECT_TRUE(dir.exists("sites/last.mvz"));
}

// Both reports and the mail are made from the tab as it stands: the site and
// depth as typed, the phrase as the check wrote it back, the ticked engines
// with their positions.
class RankingReports : public Ranking {
protected:
    void SetUp() override
    {
        Ranking::SetUp();
        // The clock reads When on every call, so the date in the reports is fixed.
        Clock::setSource([] { return When; });
        options().setText(Options::Key::ReportName, "Acme Promotions");
        options().setText(Options::Key::ReportUrl, "http://acme.test/");
        // Lycos finds the site, then is unticked: the tab keeps its position,
        // the reports leave it out.
        server.script(page(E::Lycos, others(6, {"shop.test"})));
        fillIn("shop.test", "x", "50", {E::Lycos});
        rankSite();
        // Unticking keeps E::Lycos's counter at 7, the site seventh after six others, and the
        // reports must leave that engine out.
        box(E::Lycos)->click();
        // One page with 27 others before the site gives position 28 within depth 100; the 302
        // makes E::Yahoo ticked with no position.
        server.script(page(E::InfoSeek, others(27, {"shop.test"})));
        server.script(ScriptedReply::withStatus("302 Found"));
        fillIn("shop.test", "blue widgets", "100", {E::InfoSeek, E::Yahoo});
        rankSite();
        // The depth text is changed after the run, so the reports must show the text as it now
        // stands, not the depth the check used.
        ui<QComboBox>("depthBox")->setEditText("a hundred");
    }

    static RankingSummary expected()
    {
        // Every row starts unticked at position 0; ticked with position 0 is the no-match case, as
        // for E::Yahoo.
        RankingSummary s;
        s.site = "shop.test";
        s.phrase = "blue+widgets";
        s.depth = "a hundred";
        for (E e : AllRankEngines)
            s.rows[RankEngines::indexOf(e)] = {e, false, 0};
        s.rows[RankEngines::indexOf(E::InfoSeek)] = {E::InfoSeek, true, 28};
        s.rows[RankEngines::indexOf(E::Yahoo)] = {E::Yahoo, true, 0};
        s.rows[RankEngines::indexOf(E::Lycos)] = {E::Lycos, false, 7};
        return s;
    }
};

TEST_F(RankingReports, TextAndHtmlGoThroughTheSaveDialogWithTheirMessages)
{
    // Asserted first, because everything after relies on SetUp's two runs having left these
    // positions.
    ASSERT_EQ(digits(E::Lycos)->value(), 7);
    ASSERT_EQ(digits(E::InfoSeek)->value(), 28);
    // The two scripted names answer the two save dialogs in order: the text report first, then the
    // HTML report.
    services.fileNames = {dir.path("rank.txt"), dir.path("rank.htm")};
    ui<QPushButton>("rankTextReportButton")->click();
    ui<QPushButton>("rankHtmlReportButton")->click();

    ASSERT_EQ(services.fileRequests.size(), 2u);
    const FileDialogRequest& text = services.fileRequests[0];
    EXPECT_EQ(text.title, "Save Morvex Report as TEXT");
    EXPECT_EQ(text.filter, "Text files|*.TXT");
    EXPECT_EQ(text.defaultSuffix, "TXT");
    EXPECT_EQ(text.fileName, "ostvale.txt");
    const FileDialogRequest& html = services.fileRequests[1];
    EXPECT_EQ(html.title, "Save Ostvale Report as HTML");
    EXPECT_EQ(html.filter, "HTML files|*.HTM;*.HTML");
    EXPECT_EQ(html.defaultSuffix, "HTM");
    EXPECT_EQ(html.fileName, "ostvale.htm");
    EXPECT_EQ(services.texts(), (QStringList{"Your Text report has been saved", "Your HTML report has been saved"}));

    const QByteArray textFile = dir.readBytes("rank.txt");
    // The text file is compared whole with a report built from expected(), so it was made from the
    // tab's current state.
    EXPECT_EQ(textFile, RankingReport::fileBytes(RankingReport::textLines(expected(), "Acme Promotions", When)));
    EXPECT_TRUE(textFile.contains("\r\nUsing Keywords:      : blue+widgets\r\n"));
    EXPECT_TRUE(textFile.contains("\r\nSearched in top      : a hundred Results\r\n"));
    EXPECT_TRUE(textFile.contains("\r\nInfoseek              28\r\nYahoo*                Not Found*\r\n\r\n"));
    // The unticked E::Lycos is absent even though its counter shows 7.
    EXPECT_FALSE(textFile.contains("Lycos"));
    const QByteArray htmlFile = dir.readBytes("rank.htm");
    EXPECT_EQ(htmlFile,
        RankingReport::htmlFileBytes(RankingReport::htmlLines(expected(), "Acme Promotions", "http://acme.test/", When)));
    EXPECT_TRUE(htmlFile.contains("<a href=\"http://acme.test/\">http://acme.test/</font></a></p>"));
}

TEST_F(RankingReports, CancelWritesNothingAndAFailedWriteShowsOnlyTheError)
{
    // The empty first name cancels the first dialog, which writes nothing and says nothing; the
    // second names a file inside folders that do not exist, so its write fails with one error.
    services.fileNames = {"", dir.path("missing/folder/rank.txt")};
    ui<QPushButton>("rankTextReportButton")->click();
    EXPECT_TRUE(services.messages.empty());
    ui<QPushButton>("rankTextReportButton")->click();
    ASSERT_EQ(services.messages.size(), 1u);
    EXPECT_EQ(services.messages[0].kind, "error");
    EXPECT_FALSE(dir.exists("missing/folder/rank.txt"));
}

TEST_F(RankingReports, EmailReportHandsOverTheRankingAsItStands)
{
    std::vector<RankingSummary> asked;
    // Captures the summary sent with the page's signal.
    QObject::connect(&rankingPage(), &RankingPage::emailReportRequested, window.get(),
        [&](const RankingSummary& s) { asked.push_back(s); });
    ui<QPushButton>("rankEmailReportButton")->click();
    ASSERT_EQ(asked.size(), 1u);
    const RankingSummary want = expected();
    EXPECT_EQ(asked[0].site, want.site);
    EXPECT_EQ(asked[0].phrase, want.phrase);
    EXPECT_EQ(asked[0].depth, want.depth);
    for (E e : AllRankEngines) {
        const int i = RankEngines::indexOf(e);
        EXPECT_EQ(asked[0].rows[i].engine, e);
        // Ticked state and position must match engine by engine, including the unticked E::Lycos
        // with its kept 7.
        EXPECT_EQ(asked[0].rows[i].ticked, want.rows[i].ticked) << nameOf(e).toStdString();
        EXPECT_EQ(asked[0].rows[i].position, want.rows[i].position) << nameOf(e).toStdString();
    }
    // The window hands it to the e-mail dialog, whose first check stops it:
    // no SMTP server is set.
    EXPECT_EQ(services.texts(),
        QStringList{"You must specify an SMTP server on the options tab before you can use EMAIL reports"});
    EXPECT_TRUE(services.dialogTitles.isEmpty());
}

TEST_F(Ranking, SearchInformationShowsItsThirtyOneLines)
{
    QStringList shown;
    QSize size;
    // The handler reads the dialog's text and size instead of showing it, then accepts the dialog.
    services.dialogHandlers.push_back([&](QDialog* d) {
        shown = find<QPlainTextEdit>(d, "informationText")->toPlainText().split('\n');
        size = d->size();
        return int(QDialog::Accepted);
    });
    ui<QPushButton>("searchInformationButton")->click();
    EXPECT_EQ(services.dialogTitles, QStringList{"Ranking Information"});
    ASSERT_EQ(shown.size(), 31);
    EXPECT_EQ(shown, RankingTexts::informationLines());
    EXPECT_EQ(shown[12], "Alta-Vista results are will also hold true for Yahoo.");
    EXPECT_EQ(shown[29], "Web Crawler:");
    // The dialog opens at a fixed size of 496 by 390.
    EXPECT_EQ(size, QSize(496, 390));
}

TEST_F(Ranking, SiteListIsRefilledFromTheSavedAddressesEachTimeItDropsDown)
{
    auto* siteBox = ui<QComboBox>("siteToRankBox");
    siteBox->setEditText("typed.test");
    // Showing the popup refills the list from sites/mvzurls.mvz; the lambda returns the items
    // after each drop-down.
    auto dropDown = [&] {
        siteBox->showPopup();
        siteBox->hidePopup();
        QStringList items;
        for (int i = 0; i < siteBox->count(); ++i)
            items << siteBox->itemText(i);
        return items;
    };
    // With no file yet, the list is empty and the typed text is kept.
    EXPECT_EQ(dropDown(), QStringList{});
    dir.writeLines("sites/mvzurls.mvz", {"http://b.test", "http://a.test"});
    // The items keep the file's order and are not sorted.
    EXPECT_EQ(dropDown(), (QStringList{"http://b.test", "http://a.test"}));
    EXPECT_EQ(siteBox->currentText(), "typed.test");
    dir.writeLines("sites/mvzurls.mvz", {"http://c.test"});
    EXPECT_EQ(dropDown(), QStringList{"http://c.test"});
    QFile::remove(dir.path("sites/mvzurls.mvz"));
    // Once the file is gone, the list keeps its last items instead of emptying.
    EXPECT_EQ(dropDown(), QStringList{"http://c.test"});
    EXPECT_EQ(siteBox->currentText(), "typed.test");
}

TEST_F(Ranking, AltDShowsTheLastPageAndTheLastAltaVistaUrl)
{
    // Depth 10 with one page of two others gives a single request and no match.
    server.script(page(E::AltaVista, others(2)));
    fillIn("shop.test", "widgets", "10", {E::AltaVista});
    rankSite();
    auto* pageText = ui<PlainTextView>("pageTextView");
    auto* url = ui<QLineEdit>("altaVistaUrlEdit");
    // A page nobody looks at is not loaded into the hidden view.
    EXPECT_TRUE(pageText->text().isEmpty());
    window->show();
    QApplication::setActiveWindow(window.get());
    // The page view and the URL edit stay hidden until Alt+D.
    EXPECT_FALSE(pageText->isVisible());
    EXPECT_FALSE(url->isVisible());
    EXPECT_TRUE(ui<QWidget>("depthExample")->isVisible());

    // Only while the Ranking tab is shown.
    auto* tabs = ui<QTabWidget>("tabs");
    tabs->setCurrentWidget(ui("searchPage"));
    ui("searchBox")->setFocus();
    // Alt+D pressed while another tab is shown does nothing, so the view is still hidden after
    // coming back.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_D, Qt::AltModifier);
    tabs->setCurrentWidget(ui("rankingPage"));
    EXPECT_FALSE(pageText->isVisible());

    ui<QLineEdit>("keyPhraseEdit")->setFocus();
    QTest::keyClick(ui("keyPhraseEdit"), Qt::Key_D, Qt::AltModifier);
    EXPECT_TRUE(pageText->isVisible());
    EXPECT_TRUE(url->isVisible());
    // The URL edit shows the last E::AltaVista request as an absolute URL on the scripted server's
    // port.
    EXPECT_EQ(url->text(),
        "http://127.0.0.1:" + QString::number(server.port()) + "/cgi-bin/query?pg=q&what=web&kl=XX&q=widgets");
    // The view shows each line of the answer on a line of its own.
    EXPECT_EQ(pageText->text(),
        "text/html\n158\n<html><body>\n<p>. </b> <a>http://www.result1.test/index.html  Title</a></p>\n"
        "<p>. </b> <a>http://www.result2.test/index.html  Title</a></p>\n</body></html>\n");

    // Once open, the view follows the later checks.
    server.script(page(E::AltaVista, {"shop.test"}));
    // The next check's page replaces the text while the view stays open.
    rankSite();
    EXPECT_TRUE(pageText->text().contains("<a>http://shop.test/index.html  Title</a>"));
}

// Every control of the tab with its caption, hint, name for screen readers
// and help topic.
TEST_F(Ranking, ControlsCarryTheirCaptionsHintsNamesAndHelpTopic)
{
    // A button's caption is its own text; any other control's caption is the text of the label
    // whose buddy it is, or empty when there is none.
    auto captionOf = [this](QWidget* w) -> QString {
        if (auto* b = qobject_cast<QAbstractButton*>(w))
            return b->text();
        for (QLabel* l : rankingPage().findChildren<QLabel*>())
            if (l->buddy() == w)
                return l->text();
        return {};
    };
    const struct {
        const char* control;
        QString caption;
        QString hint;
        QString accessibleName;
    } rows[] = {
        {"siteToRankBox", "Web Site to Rank (Do not enter the http://):", "Enter your website here.",
            "Web Site to Rank (Do not enter the http://)"},
        {"keyPhraseEdit", "Enter phrases and/or keywords (As you would in a search Engine):",
            "Enter a search phrasee or keyword(s).", "Enter phrases and/or keywords (As you would in a search Engine)"},
        {"depthBox", "Search Depth:", "Selects the number of results you want to check on the search engines.",
            "Search Depth"},
        {"rankSiteButton", "Rank Site", "Start the ranking process.", "Rank Site"},
        {"rankEmailReportButton", "EMAIL Report", "E-Mail a status report", "EMAIL Report"},
        {"rankTextReportButton", "TEXT Report", "Generate a status report in ASCII Text", "TEXT Report"},
        {"rankHtmlReportButton", "HTML Report", "Generate a status report in HTML", "HTML Report"},
        {"searchInformationButton", "Search Information", "", "Search Information"},
        {"rankingInfoSeekBox", "Check Infoseek", "", "Check Infoseek"},
        {"rankingAOLNetFindBox", "Check AOL Net Find", "", "Check AOL Net Find"},
        {"rankingWebCrawlerBox", "Check Web Crawler", "", "Check Web Crawler"},
        {"rankingHotBotPosition", "", "Your Website's position on the search engine with the search you perform",
            "Hot Bot position"},
        {"rankingAltaVistaLamp", "", "", "Alta Vista lamp"},
    };
    // Each control's caption, tooltip and accessible name must match the table exactly; an empty
    // string means the control has none.
    for (const auto& r : rows) {
        QWidget* w = ui(r.control);
        EXPECT_EQ(captionOf(w), r.caption) << r.control;
        EXPECT_EQ(w->toolTip(), r.hint) << r.control;
        EXPECT_EQ(w->accessibleName(), r.accessibleName) << r.control;
    }
    QStringList labels;
    for (QLabel* l : rankingPage().findChildren<QLabel*>())
        labels << l->text();
    // Static labels of the page are found by their exact text.
    for (const char* text : {"Results", "Search Depth Example:",
             "A depth value of 50 will cause Morvex to look for your site in the first 50 results of each engine."})
        EXPECT_TRUE(labels.contains(text)) << text;
    // Every control in the table carries help topic 6000.
    for (const auto& r : rows)
        EXPECT_EQ(HelpTopics::of(ui(r.control)), 6000) << r.control;

    // F1 opens the help at the Ranking topic.
    window->show();
    QApplication::setActiveWindow(window.get());
    ui("depthBox")->setFocus();
    // F1 on a control of the tab opens one URL, the help page at the anchor for its topic.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F1);
    ASSERT_EQ(services.urls.size(), 1);
    EXPECT_TRUE(services.urls[0].endsWith("/Morvex.html#topic-6000")) << services.urls[0].toStdString();
}

} // namespace
