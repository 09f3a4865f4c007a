// The submission reports and report mails from the real window: the Submit
// tab's "Text", "HTML" and "E-Mail" buttons after a run against a scripted
// HTTP server, the automatic reports after each site, and the e-mail report
// dialog delivering to an SMTP server on 127.0.0.1.

#include "MainWindowFixture.h"
#include "core/io/Clock.h"
#include "core/reports/ReportMail.h"
#include "core/reports/ReportText.h"
#include "core/reports/SubmissionReport.h"
#include "gui/TerminationSignals.h"
#include "gui/dialogs/EmailReportDialog.h"
#include "gui/widgets/LinesEdit.h"
#include "support/ScriptedHttpServer.h"
#include "support/SmtpTestServer.h"

#include <QCheckBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>

#include <csignal>

namespace {

using SubmissionReport::Format;

// The notice shown when more than one site was submitted; the tests compare message texts to it
// exactly, so every character, the double spaces included, must match what the window shows.
const QString MultipleSites = "If you submitted multiple websites the report will only show the last submitted "
                              "site.  To have multiple submission reports, use the auto-report feature on the "
                              "options tab.";
// Shown both when Send is pressed in the mail dialog with an empty recipient and when automatic
// mail finds that the site has no address. One test also uses it to mark the moment the run
// reaches its mail step.
const QString NoRecipient = "You must specify an E-Mail Address to mail this report to.";

// A window whose engines Alpha, Beta and Gamma post to a scripted local
// server, with the report branding and the mail settings filled in. The clock
// moves on a second each time it is read, so the run's start and end differ.
class Reports : public MainWindowFixture {
protected:
    // Sets up the clock, catalogue and engine files first, then opens the window, edits the site
    // and fills in the options. Every test starts from this state with no run made.
    void SetUp() override
    {
        // Each read returns the base time plus m_ticks seconds, then bumps m_ticks: the first read
        // gives 10:00:00, the second 10:00:01. The lambda captures this, which is why TearDown
        // must clear the source before the fixture is gone.
        Clock::setSource([this] { return QDateTime(QDate(2025, 6, 2), QTime(10, 0)).addSecs(m_ticks++); });
        writeCatalogue({"Arts", "Business"}, {"Alpha", "Beta", "Gamma"});
        // Every engine posts to its own path on the scripted server, so each engine request takes
        // the next scripted reply in turn.
        for (const char* e : {"Alpha", "Beta", "Gamma"})
            dir.writeLines(QString("data/%1.mvz").arg(e),
                {"[Fields]", "URL=url", "[SITE]", "ACTION=" + http.url(QString("/submit/") + e), "METHOD=POST"});
        open();
        // The record is copied, changed and set back whole. The title holds &, < and > so the
        // reports show whether they pass such characters through; both report formats expect them
        // unchanged.
        SiteRecord shop = site().record();
        shop.forward = "http://";
        shop.url = "www.shop.example";
        shop.title = "Shop & <More>";
        shop.desc = {"Tools for", "every garden"};
        shop.category = "Business";
        shop.keys[0] = "spade";
        shop.keys[17] = "compost";
        shop.email = "owner@shop.example";
        site().setRecord(shop);
        site().recomputeFullUrl();
        ui<QComboBox>("timeOutBox")->setEditText("");
        text("reportNameEdit", "Brennmoor Promotions");
        text("reportUrlEdit", "http://www.brennmoor.example");
        // The mail options point at the local test server, so any mail the window sends lands in
        // smtp.
        text("smtpServerEdit", smtp.server());
        text("mailFromAddressEdit", "ann@brennmoor.example");
        text("mailFromNameEdit", "Ann Webmaster");
        text("mailSubjectEdit", "Your submission report");
        // These two lines open every report mail, as
        // AutomaticMailGoesToEachSitesAddressAfterItsReports checks on the first lines of each
        // body.
        ui<LinesEdit>("customMessageEdit")->setLines({"Dear webmaster,", "here is your report."});
        // With three engines chosen, each site makes three requests, which is what runOver scripts
        // its replies for.
        engines().setChosen({"Alpha", "Beta", "Gamma"});
    }

    // Clears the clock source so nothing calls the lambda that captured this fixture after the
    // fixture is destroyed.
    void TearDown() override { Clock::setSource({}); }

    // Small helpers that reach the window's widgets by object name; ui fails the lookup if the
    // name is wrong.
    void text(const char* edit, const QString& value) { ui<QLineEdit>(edit)->setText(value); }
    void tick(const char* box, bool on = true) { ui<QCheckBox>(box)->setChecked(on); }
    QPushButton* button(const char* name) const { return ui<QPushButton>(name); }

    // One run over the listed sites; Beta's form is refused, the others
    // accepted. The messages of the run are then forgotten.
    void runOver(const QStringList& sitesToList)
    {
        // Any request beyond the scripted ones is accepted.
        http.setDefaultReply(ScriptedReply::ok());
        // Three replies per site, answered in the order the engines are asked: the 404 in the
        // middle makes Beta fail for every site while Alpha and Gamma succeed. Two sites queue six
        // replies.
        for (int i = 0; i < sitesToList.size(); ++i) {
            http.script(ScriptedReply::ok());
            http.script(ScriptedReply::withStatus("404 Not Found"));
            http.script(ScriptedReply::ok());
        }
        sites().setSites(sitesToList);
        // The run completes inside click(); the next line checks that it is no longer running.
        button("submitButton")->click();
        // ASSERT in this void helper only returns from runOver, so the calling test goes on after
        // a failure here.
        ASSERT_FALSE(run().isRunning());
        ASSERT_TRUE(services.errors().isEmpty()) << services.errors().join('\n').toStdString();
        // Drops the run's own messages, such as the completion box, so the tests that follow see
        // only what their own clicks produce.
        services.messages.clear();
    }

    // What the reports of the run above must show: the shop's fields, the
    // placeholders the run wrote into its empty ones, the run's times.
    RunSummary expectedSummary() const
    {
        // The start and end are read back from the run, because the ticking clock makes them
        // differ from any value the test could fix in advance.
        RunSummary s;
        s.started = run().startedAt();
        s.completed = run().completedAt();
        s.currentEngine = "Gamma";
        s.successes = {"Alpha", "Gamma"};
        s.failures = {"Beta"};
        // The record after the run, so the placeholders the run wrote into empty fields are part
        // of what is compared.
        s.site = site().record();
        s.fullUrl = "http://www.shop.example";
        // Equals the two description lines, each followed by a space.
        s.descriptionLine = "Tools for every garden ";
        s.reportName = "Brennmoor Promotions";
        s.reportUrl = "http://www.brennmoor.example";
        return s;
    }

    // A profile the run loads for its address.
    void saveProfile(const QString& name, const QString& address, const QString& title, const QString& email)
    {
        // Both lists grow with every call and both files are rewritten whole from them, so after
        // two calls each file holds both profiles. The index key is the site's full address in
        // brackets, and its value names the profile section.
        profileIndex << "[http://" + address + "]"
                     << "profile=" + name;
        profiles << "[" + name + "]"
                 << "FORWARD=http://"
                 << "URL=" + address << "TITLE=" + title << "email=" + email;
        dir.writeLines("sites/mvzurlsrev.mvz", profileIndex);
        dir.writeLines("sites/mvzprofiles.mvz", profiles);
    }

    // The next modal dialog is the e-mail report: shown, then handed to body;
    // it answers with the result the dialog ended with.
    void nextMailDialog(std::function<void(QDialog&)> body)
    {
        // Queues a handler for the next modal dialog. show() makes the later isVisible checks
        // meaningful, and returning result() makes the dialog's exec answer what the dialog itself
        // ended with.
        services.dialogHandlers.push_back([body](QDialog* d) {
            EXPECT_EQ(d->objectName(), "emailReportDialog");
            EXPECT_EQ(d->windowTitle(), "Morvex E-Mail Report");
            d->show();
            body(*d);
            return d->result();
        });
    }

    // Finders for the mail dialog's own widgets, located by object name under the dialog.
    static QLineEdit* edit(const QDialog& d, const char* name) { return find<QLineEdit>(&d, name); }
    static LinesEdit* body(const QDialog& d) { return find<LinesEdit>(&d, "bodyEdit"); }
    static QString status(const QDialog& d) { return find<QLabel>(&d, "mailStatusLabel")->text(); }
    static int progress(const QDialog& d) { return find<QProgressBar>(&d, "mailProgressBar")->value(); }
    static void press(const QDialog& d, const char* name) { find<QPushButton>(&d, name)->click(); }

    // The body the test server records: the lines joined with '\n' plus a final newline, so {"a",
    // "b"} gives "a\nb\n".
    static QString mailText(const QStringList& lines) { return lines.join('\n') + '\n'; }

    // Serves the engines' form posts.
    ScriptedHttpServer http;
    // Receives the mails the window sends; nextMail takes them one at a time, in order.
    SmtpTestServer smtp;
    // Collected across saveProfile calls, so later calls keep earlier profiles.
    QStringList profileIndex;
    QStringList profiles;
    // Seconds the SetUp clock adds on its next read.
    int m_ticks = 0;
};

TEST_F(Reports, ButtonsWaitForARun)
{
    // Before any run there is nothing to report, so the three buttons start disabled.
    for (const char* name : {"mailReportButton", "textReportButton", "htmlReportButton"})
        EXPECT_FALSE(button(name)->isEnabled()) << name;
    runOver({"http://www.shop.example"});
    for (const char* name : {"mailReportButton", "textReportButton", "htmlReportButton"})
        EXPECT_TRUE(button(name)->isEnabled()) << name;
}

TEST_F(Reports, TextAndHtmlButtonsWriteTheLastRunIntoTheChosenFile)
{
    runOver({"http://www.shop.example"});
    // Each case holds the save dialog's expected request and the saved message. It also gives a
    // title line that must appear in the file, with &, < and > left as typed.
    const struct {
        const char* button;
        Format format;
        FileDialogRequest dialog;
        QString saved;
        QString titleLine;
    } cases[] = {
        {"textReportButton", Format::Text, {"Text files|*.TXT", "TXT", "Save Morvex Report as TEXT", "report.txt", {}},
            "Your Text report has been saved", "Title                : Shop & <More>"},
        {"htmlReportButton", Format::Html,
            {"HTML files|*.HTM;*.HTML", "HTM", "Save Morvex Report as HTML", "report.htm", {}},
            "Your HTML report has been saved", "<font color=\"#FFFF80\" face=\"Arial\">Shop & <More></font>"},
    };
    for (const auto& c : cases) {
        // An existing file is replaced whole.
        dir.writeBytes("chosen", QByteArray(5000, 'x'));
        // The scripted file dialog answers with this path.
        services.fileNames = {dir.path("chosen")};
        services.fileRequests.clear();
        services.messages.clear();
        button(c.button)->click();

        // One save dialog per click; its title, filter, suffix and proposed name are compared, and
        // the last field of the expected request is not checked.
        ASSERT_EQ(services.fileRequests.size(), 1u);
        const FileDialogRequest& asked = services.fileRequests.front();
        EXPECT_EQ(asked.title, c.dialog.title);
        EXPECT_EQ(asked.filter, c.dialog.filter);
        EXPECT_EQ(asked.defaultSuffix, c.dialog.defaultSuffix);
        EXPECT_EQ(asked.fileName, c.dialog.fileName);
        EXPECT_EQ(services.texts(), QStringList{c.saved});
        const QByteArray written = dir.readBytes("chosen");
        // The date is the clock's day, whatever second it reads.
        const QStringList lines = SubmissionReport::lines(c.format, expectedSummary(), Clock::now());
        // Comparing the whole file against the 5000-byte file written before proves the old
        // contents were cut off, not overwritten in place.
        EXPECT_EQ(written, c.format == Format::Html ? ReportText::htmlFileBytes(lines) : ReportText::fileBytes(lines));
        EXPECT_TRUE(written.contains(c.titleLine.toUtf8())) << written.toStdString();
    }
    // Holds only because every clock read advances a second.
    EXPECT_NE(run().startedAt(), run().completedAt());
}

TEST_F(Reports, ReportButtonsAddTheMultipleSiteNoticeAfterTheSavedMessage)
{
    // Three sites make the buttons add the multiple-site notice after the saved message.
    runOver({"http://www.shop.example", "http://b.example", "http://c.example"});
    const struct {
        const char* button;
        QString saved;
    } cases[] = {
        {"textReportButton", "Your Text report has been saved"},
        {"htmlReportButton", "Your HTML report has been saved"},
    };
    for (const auto& c : cases) {
        services.messages.clear();
        services.fileNames = {dir.path("report")};
        button(c.button)->click();
        EXPECT_EQ(services.texts(), (QStringList{c.saved, MultipleSites}));
        // The report is the last site's: its address was unknown, so the
        // fields stood as they were.
        EXPECT_TRUE(dir.readBytes("report").contains("Alpha")) << c.button;
    }
}

// An empty answer list stands for a cancelled save dialog.
TEST_F(Reports, CancellingTheSaveDialogWritesAndSaysNothing)
{
    runOver({"http://www.shop.example", "http://b.example"});
    for (const char* name : {"textReportButton", "htmlReportButton"}) {
        services.fileNames.clear();
        button(name)->click();
    }
    // Both buttons still ask for a file; the check on "report*" shows that no file was made in the
    // base folder.
    EXPECT_EQ(services.fileRequests.size(), 2u);
    EXPECT_TRUE(services.messages.empty()) << services.texts().join('\n').toStdString();
    EXPECT_EQ(QDir(dir.base()).entryList({"report*"}), QStringList());
}

TEST_F(Reports, AFileThatCannotBeWrittenShowsTheErrorAndNoSavedMessage)
{
    // The path lies in folders that don't exist, so the write fails.
    runOver({"http://www.shop.example", "http://b.example"});
    services.fileNames = {dir.path("no/such/folder/report.txt")};
    button("textReportButton")->click();
    // Only the error is shown, with no saved message, and the missing folder is not created on the
    // way.
    ASSERT_EQ(services.messages.size(), 1u);
    EXPECT_EQ(services.messages.front().kind, "error");
    EXPECT_FALSE(dir.exists("no"));
}

TEST_F(Reports, EachSiteGetsItsOwnAutomaticReportsNamedAfterItsTitle)
{
    // The second title holds a slash, which the report file name must replace with an underscore.
    saveProfile("First", "first.example", "First Shop", "first@shop.example");
    saveProfile("Second", "second.example", "A/B Shop", "second@shop.example");
    // Besides giving the reports folder an existing file to replace, this makes the folder exist,
    // which automatic reports need.
    dir.writeLines("reports/A_B Shop.txt", {"an older report"});
    tick("autoHtmlBox");
    tick("autoTextBox");
    runOver({"http://first.example", "http://second.example"});

    for (const QString title : {"First Shop", "A_B Shop"}) {
        for (const QString ext : {".txt", ".htm"}) {
            const QByteArray report = dir.readBytes("reports/" + title + ext);
            ASSERT_FALSE(report.isEmpty()) << (title + ext).toStdString();
            // Text reports begin with a row of '=' characters and HTML reports with the bytes
            // shown, so the two files are not swapped.
            EXPECT_TRUE(report.startsWith(ext == ".txt" ? "=====" : "\xEF\xBB\xBF<html>"));
            // Each report lists every engine, both the ones that accepted and Beta, which refused.
            EXPECT_TRUE(report.contains("Alpha") && report.contains("Beta") && report.contains("Gamma"));
            EXPECT_TRUE(report.contains("Brennmoor Promotions"));
        }
    }
    // Each report holds its own site: the file name is made safe, the text
    // keeps the title.
    EXPECT_TRUE(dir.readBytes("reports/First Shop.txt").contains("Title                : First Shop\r\n"));
    EXPECT_TRUE(dir.readBytes("reports/A_B Shop.txt").contains("Title                : A/B Shop\r\n"));
    EXPECT_TRUE(dir.readBytes("reports/A_B Shop.txt").contains("Web Page             : http://second.example\r\n"));
    EXPECT_TRUE(services.messages.empty()) << "automatic reports are written without a word";
    // Two titles by two formats give four files; the older "A_B Shop.txt" is one of the four, so
    // it was replaced rather than joined by a new file.
    EXPECT_EQ(QDir(dir.path("reports")).entryList(QDir::Files).size(), 4);
    EXPECT_FALSE(smtp.hasReceivedMail()) << "the mail box was not ticked";
}

// No file is written under reports/ here, so the folder is missing when the first site's reports
// are due.
TEST_F(Reports, AMissingReportsFolderEndsTheRunWithTheFileError)
{
    tick("autoHtmlBox");
    tick("autoTextBox");
    sites().setSites({"http://www.shop.example", "http://b.example"});
    button("submitButton")->click();
    ASSERT_FALSE(run().isRunning());
    // Three requests are the first site's three engines; the failed report write stops the run
    // before the second site.
    EXPECT_EQ(http.requestCount(), 3) << "the second site is not submitted";
    EXPECT_EQ(services.errors().size(), 1);
    EXPECT_FALSE(services.texts().contains("Submission Complete."));
    EXPECT_FALSE(dir.exists("reports")) << "the program does not make the reports folder";
    // The run stopped through its error path and left the window ready for another run.
    EXPECT_TRUE(button("submitButton")->isEnabled());
}

TEST_F(Reports, AutomaticMailGoesToEachSitesAddressAfterItsReports)
{
    saveProfile("First", "first.example", "First Shop", "first@shop.example");
    saveProfile("Second", "second.example", "Second Shop", "second@shop.example");
    // Written only to make the reports folder exist, since the program does not create it.
    dir.writeLines("reports/keep", {});
    tick("autoMailBox");
    tick("autoHtmlBox");
    tick("autoTextBox");
    runOver({"http://first.example", "http://second.example"});

    // Mails arrive in site order, one for each site, each to the address its profile gave.
    for (const QString title : {"First Shop", "Second Shop"}) {
        const std::optional<ReceivedMail> mail = smtp.nextMail();
        ASSERT_TRUE(mail) << title.toStdString();
        const QString to = title == "First Shop" ? "first@shop.example" : "second@shop.example";
        EXPECT_EQ(mail->recipients, QStringList{to});
        EXPECT_EQ(mail->mailFrom, "ann@brennmoor.example");
        EXPECT_EQ(mail->fromName, "Ann Webmaster");
        EXPECT_EQ(mail->fromAddress, "ann@brennmoor.example");
        EXPECT_EQ(mail->headers.value("subject"), "Your submission report");
        EXPECT_EQ(mail->headers.value("to"), to);
        const QStringList lines = mail->body.split('\n');
        ASSERT_GE(lines.size(), 10);
        // The custom message, two blank lines, then the report heading.
        EXPECT_EQ(lines.mid(0, 5),
            (QStringList{"Dear webmaster,", "here is your report.", "", "",
                "Brennmoor Promotions Site Submission Report"}));
        EXPECT_TRUE(lines.contains("Title                : " + title));
        // Alpha and Gamma accepted and Beta refused, so two successes.
        EXPECT_TRUE(lines.contains("Success Count        : 2"));
        EXPECT_TRUE(lines.contains("inclduding a down site, heavy traffic, poor connections,"));
        // The body ends with '\n', so splitting leaves an empty last element after the footer's
        // two lines.
        EXPECT_EQ(lines.mid(lines.size() - 3),
            (QStringList{"Site Submissions by Brennmoor Promotions", "http://www.brennmoor.example", ""}));
    }
    EXPECT_FALSE(smtp.hasReceivedMail()) << "one mail per site";
    EXPECT_TRUE(services.messages.empty()) << services.texts().join('\n').toStdString();
}

TEST_F(Reports, AutomaticMailWithoutAnAddressIsToldDuringTheRunAfterThatSitesReports)
{
    // With no engine chosen no request fills in the placeholders, so the
    // site keeps its empty address.
    SiteRecord noAddress = site().record();
    noAddress.email.clear();
    site().setRecord(noAddress);
    // No engine is chosen, so the site makes no requests.
    engines().setChosen({});
    // Makes the reports folder exist so the report files can be written.
    dir.writeLines("reports/keep", {});
    tick("autoMailBox");
    tick("autoHtmlBox");
    tick("autoTextBox");
    bool reportsWritten = false;
    // Runs as each message is shown, so it sees the folder exactly when the missing-address
    // message appears.
    services.onMessage = [&](const ScriptedServices::Message& m) {
        if (m.text == NoRecipient)
            reportsWritten = dir.exists("reports/Shop & <More>.htm") && dir.exists("reports/Shop & <More>.txt");
    };
    sites().setSites({"http://www.shop.example"});
    button("submitButton")->click();
    // The mail step reports the missing address in the middle of the run, and the run still goes
    // on to complete.
    EXPECT_EQ(services.texts(),
        (QStringList{"Make sure you have an internet connection established and then hit OK", NoRecipient,
            "Submission Complete."}));
    EXPECT_TRUE(reportsWritten) << "HTML and text come before the mail";
    EXPECT_FALSE(smtp.hasReceivedMail());
}

TEST_F(Reports, AutomaticMailWithSettingsMissingTurnsTheSiteCaptionRedUntilTheRunEnds)
{
    // The caption's normal colour is read before any run, to compare with after.
    QLabel* caption = ui<QLabel>("siteListCaption");
    const QColor normal = caption->palette().color(QPalette::WindowText);
    // The caption as the second site ends: after the first site's mail.
    QString captionDuringRun;
    QColor colourDuringRun;
    // The sound file must exist for the site-run sound to play. The sound hook serves only as the
    // moment to read the caption as each site ends; the last call, at the second site, wins.
    dir.writeBytes("site.wav", "RIFF");
    text("siteRunSoundEdit", dir.path("site.wav"));
    tick("siteRunSoundBox");
    services.onSound = [&](const QString&) {
        captionDuringRun = caption->text();
        colourDuringRun = caption->palette().color(QPalette::WindowText);
    };
    tick("autoMailBox");
    // The subject is needed here too, unlike for the E-Mail button.
    for (const char* missing : {"smtpServerEdit", "mailFromAddressEdit", "mailFromNameEdit", "mailSubjectEdit"}) {
        // Kept and restored after each run, so exactly one setting is missing per pass.
        const QString kept = ui<QLineEdit>(missing)->text();
        text(missing, "");
        captionDuringRun.clear();
        runOver({"http://www.shop.example", "http://b.example"});
        text(missing, kept);
        EXPECT_EQ(captionDuringRun, "Cannot Auto-Mail - Settings not filled in") << missing;
        EXPECT_EQ(colourDuringRun, QColor(Qt::red)) << missing;
        // Once the run has ended, the caption returns to its normal text and colour.
        EXPECT_EQ(caption->text(), "Sites to submit:") << missing;
        EXPECT_EQ(caption->palette().color(QPalette::WindowText), normal) << missing;
        EXPECT_FALSE(smtp.hasReceivedMail()) << missing;
    }
}

TEST_F(Reports, MailButtonChecksTheSettingsInOrderBeforeOpening)
{
    runOver({"http://www.shop.example"});
    // The messages the button shows, in the order it checks the settings.
    const QString noServer = "You must specify an SMTP server on the options tab before you can use EMAIL reports";
    const QString noName = "You must specify a FROM NAME on the options tab before you can use EMAIL reports";
    const QString noAddress = "You must specify a return address on the options tab before you can use EMAIL reports";
    const struct {
        QStringList cleared;
        QString message;
    } cases[] = {
        {{"smtpServerEdit", "mailFromNameEdit", "mailFromAddressEdit"}, noServer},
        {{"mailFromNameEdit", "mailFromAddressEdit"}, noName},
        {{"mailFromAddressEdit"}, noAddress},
    };
    const QString server = smtp.server();
    for (const auto& c : cases) {
        // All three are restored before each case so cases don't carry over.
        text("smtpServerEdit", server);
        text("mailFromNameEdit", "Ann Webmaster");
        text("mailFromAddressEdit", "ann@brennmoor.example");
        for (const QString& e : c.cleared)
            text(e.toLatin1().constData(), "");
        services.messages.clear();
        button("mailReportButton")->click();
        EXPECT_EQ(services.texts(), QStringList{c.message});
    }
    // No case opens the dialog.
    EXPECT_TRUE(services.dialogTitles.isEmpty());
}

TEST_F(Reports, MailButtonOpensTheSubmissionReportAndSendsWhatTheDialogHolds)
{
    runOver({"http://www.shop.example", "http://b.example"});
    // The subject is not needed for the button.
    text("mailSubjectEdit", "");
    // Filled with the body as the dialog first shows it, before it is edited.
    QStringList shown;
    nextMailDialog([&](QDialog& d) {
        EXPECT_EQ(services.texts(), QStringList{MultipleSites}) << "the notice comes before the dialog";
        EXPECT_EQ(edit(d, "recipientEdit")->text(), "");
        EXPECT_EQ(edit(d, "subjectEdit")->text(), "");
        EXPECT_EQ(status(d), "");
        EXPECT_EQ(progress(d), 0);
        EXPECT_FALSE(body(d)->isReadOnly());
        shown = body(d)->lines();
        edit(d, "recipientEdit")->setText("bob@garden.example");
        edit(d, "subjectEdit")->setText("Edited subject");
        // Editing the body shows that what is sent is the dialog's text, not the report as first
        // built.
        body(d)->appendLine("Added by hand");
        press(d, "sendButton");
        EXPECT_EQ(status(d), "Connection Closed");
        EXPECT_EQ(progress(d), 100);
        EXPECT_FALSE(d.isVisible());
    });
    button("mailReportButton")->click();
    EXPECT_EQ(services.dialogTitles, QStringList{"Morvex E-Mail Report"});
    EXPECT_EQ(services.texts(), QStringList{MultipleSites});

    // The dialog showed the submission report as the core makes it (its date
    // line aside, which depends on the moment).
    const QStringList expected
        = ReportMail::submissionBody({"Dear webmaster,", "here is your report."}, expectedSummary(), Clock::now());
    ASSERT_EQ(shown.size(), expected.size());
    // The date line is skipped because every clock read advances a second, so the test's
    // Clock::now() reads a later time than the dialog's.
    for (int i = 0; i < expected.size(); ++i)
        if (!expected[i].startsWith("Date ")) {
            EXPECT_EQ(shown[i], expected[i]) << i;
        }

    const std::optional<ReceivedMail> mail = smtp.nextMail();
    ASSERT_TRUE(mail);
    EXPECT_EQ(mail->recipients, QStringList{"bob@garden.example"});
    EXPECT_EQ(mail->mailFrom, "ann@brennmoor.example");
    EXPECT_EQ(mail->fromName, "Ann Webmaster");
    EXPECT_EQ(mail->headers.value("subject"), "Edited subject");
    // The sent body is the shown report plus the added line, in the test server's line form.
    EXPECT_EQ(mail->body, mailText(shown + QStringList{"Added by hand"}));
}

TEST_F(Reports, SendWithoutARecipientTellsAndClosesWithoutMail)
{
    runOver({"http://www.shop.example"});
    int result = -1;
    nextMailDialog([&](QDialog& d) {
        press(d, "sendButton");
        // The dialog ends Accepted even though nothing was sent.
        result = d.result();
    });
    button("mailReportButton")->click();
    EXPECT_EQ(services.texts(), QStringList{NoRecipient});
    EXPECT_EQ(result, QDialog::Accepted);
    EXPECT_FALSE(smtp.hasReceivedMail());
}

TEST_F(Reports, ARefusedRecipientShowsTheServersReplyAndClosesTheDialog)
{
    runOver({"http://www.shop.example"});
    QString statusAfter;
    nextMailDialog([&](QDialog& d) {
        // The test server answers this recipient with a 550 refusal.
        edit(d, "recipientEdit")->setText("refused@garden.example");
        press(d, "sendButton");
        statusAfter = status(d);
        EXPECT_FALSE(d.isVisible());
    });
    button("mailReportButton")->click();
    // The server's reply is shown word for word as the error.
    EXPECT_EQ(services.errors(), QStringList{"550 5.1.1 <refused@garden.example>: Recipient address rejected"});
    EXPECT_EQ(statusAfter, "Address Rejected");
    EXPECT_FALSE(smtp.hasReceivedMail());
}

TEST_F(Reports, CloseEmptiesTheTextAndWaitsForASendUnderWay)
{
    runOver({"http://www.shop.example"});
    // Closed before sending: nothing goes out.
    nextMailDialog([&](QDialog& d) {
        // The body must hold text at first, or the emptying below would prove nothing.
        ASSERT_FALSE(body(d)->lines().isEmpty());
        press(d, "closeButton");
        EXPECT_EQ(body(d)->lines(), QStringList());
        EXPECT_EQ(progress(d), 0);
        EXPECT_EQ(d.result(), QDialog::Rejected);
        EXPECT_FALSE(d.isVisible());
    });
    button("mailReportButton")->click();
    EXPECT_FALSE(smtp.hasReceivedMail());

    // Close and a second Send pressed while the mail goes out: the one mail
    // is delivered, and only then does the dialog close.
    bool visibleAfterClose = false;
    nextMailDialog([&](QDialog& d) {
        edit(d, "recipientEdit")->setText("bob@garden.example");
        auto* bar = find<QProgressBar>(&d, "mailProgressBar");
        // Acts only when the bar reaches 30 and ignores every other value, so Close and the second
        // Send are pressed once, during the send started below.
        QObject::connect(bar, &QProgressBar::valueChanged, &d, [&](int value) {
            if (value != 30)
                return;
            press(d, "closeButton");
            press(d, "sendButton");
            // Close does not hide the dialog while its send is still under way.
            visibleAfterClose = d.isVisible();
        });
        press(d, "sendButton");
        EXPECT_EQ(status(d), "Connection Closed");
        EXPECT_FALSE(d.isVisible());
    });
    button("mailReportButton")->click();
    EXPECT_TRUE(visibleAfterClose);
    const std::optional<ReceivedMail> mail = smtp.nextMail();
    ASSERT_TRUE(mail);
    EXPECT_TRUE(mail->body.startsWith("Dear webmaster,\n")) << "the text handed over before Close is sent";
    EXPECT_FALSE(smtp.hasReceivedMail()) << "one mail only";
    EXPECT_TRUE(services.messages.empty()) << services.texts().join('\n').toStdString();
}

TEST_F(Reports, CloseWorksWhileTheServerHoldsTheAnswerToTheMailsText)
{
    // The server holds every answer; the dialog's Close is pressed while the
    // answer to the end of the text is awaited, a wait libcurl would spend
    // without returning to the window.
    SmtpTestServer slow(SmtpTestServer::HoldEachReply);
    // Set before the run so the dialog's mail goes to the holding server.
    text("smtpServerEdit", slow.server());
    runOver({"http://www.shop.example"});
    bool closePressed = false;
    bool visibleAfterClose = false;
    QStringList linesAfterClose{"unset"};
    nextMailDialog([&](QDialog& d) {
        edit(d, "recipientEdit")->setText("bob@garden.example");
        // Releases the held reply with a 250 acceptance once keep is emptied; until then whileKept
        // runs again and again.
        HeldReplyReleaser releaser(slow, "250 Message accepted");
        releaser.whileKept = [&] {
            if (releaser.ticksWhileKept < 3)
                return;
            // whileKept keeps running after the third time, so the flag stops Close from being
            // pressed more than once.
            if (!closePressed) {
                closePressed = true;
                press(d, "closeButton");
                // Read right after Close, to show that the text is emptied at once though the send
                // goes on.
                linesAfterClose = body(d)->lines();
                visibleAfterClose = d.isVisible();
            }
            releaser.keep.clear(); // now let it go
        };
        press(d, "sendButton");
        EXPECT_EQ(status(d), "Connection Closed");
        EXPECT_FALSE(d.isVisible());
    });
    button("mailReportButton")->click();
    EXPECT_TRUE(closePressed);
    EXPECT_EQ(linesAfterClose, QStringList());
    EXPECT_TRUE(visibleAfterClose) << "the dialog waits for the send to end";
    const std::optional<ReceivedMail> mail = slow.nextMail();
    ASSERT_TRUE(mail);
    EXPECT_TRUE(mail->body.startsWith("Dear webmaster,\n"));
    EXPECT_TRUE(services.messages.empty()) << services.texts().join('\n').toStdString();
}

TEST_F(Reports, PauseWorksDuringAnAutomaticMailWhoseServerHoldsTheAnswerToTheText)
{
    SmtpTestServer slow(SmtpTestServer::HoldEachReply);
    text("smtpServerEdit", slow.server());
    tick("autoMailBox");
    bool pausedDuringTheWait = false;
    // The pause dialog is answered by pressing its resume button, and the flag records that it
    // appeared while the reply was held.
    services.dialogHandlers.push_back([&](QDialog* d) {
        pausedDuringTheWait = true;
        find<QPushButton>(d, "resumeButton")->click();
        return d->result();
    });
    HeldReplyReleaser releaser(slow, "250 Message accepted");
    releaser.whileKept = [&] {
        // Pause is pressed once, on the third pass, while the mail's answer is held.
        if (releaser.ticksWhileKept == 3)
            button("pauseButton")->click();
        // The held reply is let go only after the pause dialog has come and been resumed.
        if (pausedDuringTheWait)
            releaser.keep.clear(); // now let it go
    };
    runOver({"http://www.shop.example"});
    EXPECT_TRUE(pausedDuringTheWait);
    EXPECT_EQ(services.dialogTitles, QStringList{"Morvex Paused"});
    const std::optional<ReceivedMail> mail = slow.nextMail();
    ASSERT_TRUE(mail);
    // The automatic mail goes to the site's own address set in SetUp.
    EXPECT_EQ(mail->recipients, QStringList{"owner@shop.example"});
}

// Ctrl+C or a logout while the server holds a mail's answer: the mail ends
// at once and without an error box, and the window closes as File > Exit
// closes it, with the session saved. Without the abort the send would wait
// out the mail's 60-second time-out and then show its failure.
class SignalDuringMail : public Reports {
protected:
    void SetUp() override
    {
        Reports::SetUp();
        // Every mail in these tests goes to the server that holds each reply.
        text("smtpServerEdit", held.server());
        // A value typed before the signal; finding it in the saved session shows the close saved
        // the window's state.
        ui<QLineEdit>("titleEdit")->setText("Kept at the end");
        // Shown so the tests can wait for it to stop being visible.
        window->show();
        termination.closeOnSignal(window.get());
        // On the third pass while the reply is held, the timer starts and SIGTERM is raised, so
        // the signal arrives during the mail's wait.
        releaser.whileKept = [this] {
            if (releaser.ticksWhileKept == 3) {
                sinceSignal.start();
                std::raise(SIGTERM);
            }
        };
    }

    void expectClosedWithTheSessionSaved()
    {
        // Waits up to 10 seconds for the window to close.
        QTRY_VERIFY_WITH_TIMEOUT(!window->isVisible(), 10000);
        ASSERT_TRUE(sinceSignal.isValid());
        // Far below the mail's time-out, which a send left to run would wait out.
        EXPECT_LT(sinceSignal.elapsed(), MailClient::DefaultTimeout * 1000 / 2);
        EXPECT_TRUE(termination.wasReceived());
        EXPECT_GE(releaser.ticksWhileKept, 3) << "the signal came while the answer was held";
        EXPECT_TRUE(services.errors().isEmpty()) << services.errors().join('\n').toStdString();
        EXPECT_FALSE(services.texts().contains("Submission Complete.")) << services.texts().join('\n').toStdString();
        // The session file holds the title typed in SetUp.
        EXPECT_TRUE(dir.readLines("sites/last.mvz").contains("TITLE=Kept at the end"));
        EXPECT_EQ(getSetting("SMTPServer").toString(), held.server());
        // The held reply is never released, so nothing is delivered.
        EXPECT_FALSE(held.hasReceivedMail());
    }

    // Declared before releaser, so it is built first; the releaser is built with it and its reply.
    SmtpTestServer held{SmtpTestServer::HoldEachReply};
    TerminationSignals termination;
    HeldReplyReleaser releaser{held, "250 Recipient OK"};
    QElapsedTimer sinceSignal;
};

TEST_F(SignalDuringMail, AutomaticMailAfterASite)
{
    tick("autoMailBox");
    http.setDefaultReply(ScriptedReply::ok());
    sites().setSites({"http://www.shop.example"});
    button("submitButton")->click();
    // The run has ended, aborted by the signal, before the close is checked.
    EXPECT_FALSE(run().isRunning());
    expectClosedWithTheSessionSaved();
}

TEST_F(SignalDuringMail, MailFromTheReportWindow)
{
    runOver({"http://www.shop.example"});
    bool shownAfterSend = true;
    nextMailDialog([&](QDialog& d) {
        edit(d, "recipientEdit")->setText("bob@garden.example");
        press(d, "sendButton");
        // Read after Send returns, once the aborted send has ended.
        shownAfterSend = d.isVisible();
    });
    button("mailReportButton")->click();
    EXPECT_FALSE(shownAfterSend);
    expectClosedWithTheSessionSaved();
}

// Closes tried again while the first waits for the mail to end wait with it:
// the window stays until the mail has ended, and then closes.
TEST_F(SignalDuringMail, ClosesTriedAgainDuringTheMailWaitWithTheFirst)
{
    bool shownAfterCloses = false;
    // Replaces the signal: three closes on the third pass while the reply is held, and the window
    // must still be visible after them.
    releaser.whileKept = [&] {
        if (releaser.ticksWhileKept == 3) {
            sinceSignal.start();
            for (int i = 0; i < 3; ++i)
                window->close();
            shownAfterCloses = window->isVisible();
        }
    };
    runOver({"http://www.shop.example"});
    nextMailDialog([&](QDialog& d) {
        edit(d, "recipientEdit")->setText("bob@garden.example");
        press(d, "sendButton");
    });
    button("mailReportButton")->click();
    // The window closes only after the mail has ended.
    QTRY_VERIFY_WITH_TIMEOUT(!window->isVisible(), 10000);
    EXPECT_TRUE(shownAfterCloses);
    EXPECT_LT(sinceSignal.elapsed(), MailClient::DefaultTimeout * 1000 / 2);
    EXPECT_TRUE(services.errors().isEmpty()) << services.errors().join('\n').toStdString();
    EXPECT_FALSE(held.hasReceivedMail());
}

TEST_F(Reports, RankingReportMailsTheRankingBody)
{
    // A fixed time, not the ticking one, so the body the dialog shows and the expected body carry
    // the same date and can be compared whole.
    Clock::setSource([] { return QDateTime(QDate(2025, 6, 2), QTime(11, 30, 5)); });
    RankingSummary ranking;
    ranking.site = "www.shop.example";
    ranking.phrase = "garden+tools";
    ranking.depth = "50";
    ranking.rows[0].ticked = true; // Infoseek, not found
    // A ticked Yahoo row at position 7 gives the line "Yahoo*                7" checked below.
    ranking.rows[1] = {RankEngine::Yahoo, true, 7};
    ranking.rows[6].ticked = true; // HotBot, not found
    const QStringList custom{"Dear webmaster,"};

    // The same checks as the submission mail, without the multiple-site notice.
    text("mailFromNameEdit", "");
    // Two sites are listed, yet the ranking mail adds no multiple-site notice.
    sites().setSites({"http://a.example", "http://b.example"});
    {
        // Built in an inner scope so this dialog is gone before the second one is built.
        EmailReportDialog dialog(options(), custom, window.get());
        // With the FROM NAME missing, the call returns false and shows only that message, before
        // any dialog opens.
        EXPECT_FALSE(dialog.showRankingReport(ranking));
    }
    EXPECT_EQ(services.texts(),
        QStringList{"You must specify a FROM NAME on the options tab before you can use EMAIL reports"});
    EXPECT_TRUE(services.dialogTitles.isEmpty());

    text("mailFromNameEdit", "Ann Webmaster");
    services.messages.clear();
    QStringList shown;
    nextMailDialog([&](QDialog& d) {
        shown = body(d)->lines();
        // The subject comes filled in from the mail options.
        EXPECT_EQ(edit(d, "subjectEdit")->text(), "Your submission report");
        edit(d, "recipientEdit")->setText("bob@garden.example");
        press(d, "sendButton");
    });
    EmailReportDialog dialog(options(), custom, window.get());
    EXPECT_TRUE(dialog.showRankingReport(ranking));
    EXPECT_TRUE(services.messages.empty());
    const QStringList expected
        = ReportMail::rankingBody(custom, "Brennmoor Promotions", "http://www.brennmoor.example", ranking, Clock::now());
    // The dialog's body is the core's ranking body with the report name and address from the
    // options.
    EXPECT_EQ(shown, expected);
    EXPECT_TRUE(shown.contains("Yahoo*                7"));
    const std::optional<ReceivedMail> mail = smtp.nextMail();
    ASSERT_TRUE(mail);
    EXPECT_EQ(mail->recipients, QStringList{"bob@garden.example"});
    EXPECT_EQ(mail->body, mailText(expected));
}

TEST_F(Reports, TheRankingTabsEmailReportOpensTheDialogWithTheRankingBody)
{
    const QStringList custom{"Dear webmaster,"};
    // The custom message comes from the window's own field here, not from the dialog's
    // constructor.
    find<LinesEdit>(window.get(), "customMessageEdit")->setLines(custom);
    find<QLineEdit>(window.get(), "keyPhraseEdit")->setText("garden tools");
    QStringList shown;
    nextMailDialog([&](QDialog& d) { shown = body(d)->lines(); });
    ui<QPushButton>("rankEmailReportButton")->click();
    EXPECT_TRUE(services.messages.empty()) << services.texts().join("|").toStdString();
    ASSERT_FALSE(shown.isEmpty());
    EXPECT_EQ(shown.first(), "Dear webmaster,");
    // The typed key phrase appears in exactly one "Using Keywords" line.
    EXPECT_EQ(shown.filter("Using Keywords       : garden tools").size(), 1) << shown.join("\n").toStdString();
}

} // namespace
