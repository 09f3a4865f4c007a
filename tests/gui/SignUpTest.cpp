/*
 * Tests the first-use sign-up dialog two ways: during the main window's start-up, and as a
 * free-standing dialog. Both run against a local scripted HTTP server, whose port SetUp stores as
 * the sign-up host. nextSignUp queues a handler with the scripted services, so that when start-up
 * runs the dialog modally, the test body fills it in and presses it, and the handler returns the
 * dialog's result. makeDialog instead shows a dialog of its own for tests that press Send
 * directly. Afterwards, tests check the requests the server recorded, the messages the services
 * collected, and that no busy cursor is left on.
 */
#include "MainWindowFixture.h"
#include "gui/dialogs/SignUpDialog.h"
#include "support/ScriptedHttpServer.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QScreen>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <functional>
#include <memory>
#include <optional>

namespace {

// The request target every sign-up post must carry; the proxy test expects it after a scheme and
// host, as the full URL sent to a proxy.
const QByteArray SignUpPath = "/cgi-win/polyform.exe/brnannounce";

// The cursor the application shows now: the busy one while it is overridden.
std::optional<Qt::CursorShape> overriddenCursor()
{
    // Only the top of QApplication's override-cursor stack is read; nullopt means no override is
    // active, which every test expects once a request has ended.
    if (const QCursor* c = QApplication::overrideCursor())
        return c->shape();
    return std::nullopt;
}

class FirstUse : public MainWindowFixture {
protected:
    void SetUp() override
    {
        // Runs before the body's open(), so start-up reads this host and the dialog posts to the
        // scripted server on the loopback address.
        putSetting("SignUpHost", "127.0.0.1:" + QString::number(server.port()));
        writeCatalogue();
    }
    void TearDown() override
    {
        // Checked before the cleanup loop, so a test that left the wait cursor on fails here; the
        // loop still pops every level, so the next test starts with no override.
        EXPECT_EQ(overriddenCursor(), std::nullopt) << "the busy cursor was left on";
        while (QApplication::overrideCursor())
            QApplication::restoreOverrideCursor();
    }

    // The next modal dialog is the sign-up: shown, handed to body, answered
    // with the result it ended with.
    void nextSignUp(std::function<void(SignUpDialog&)> body)
    {
        // One handler is used for one modal dialog that the services are asked to run; the int it
        // returns is the result the modal run reports.
        services.dialogHandlers.push_back([body](QDialog* d) {
            auto* dialog = qobject_cast<SignUpDialog*>(d);
            EXPECT_NE(dialog, nullptr) << d->metaObject()->className();
            // A dialog of another type is reported and answered as Rejected, so start-up goes on
            // instead of the body being handed a null pointer.
            if (!dialog)
                return int(QDialog::Rejected);
            // Shown by hand, since no exec() runs here; without it, the visibility checks after
            // Send or close would test nothing.
            d->show();
            body(*dialog);
            // Whatever result the body's clicks or close left on the dialog, for example Accepted
            // after an accepted answer.
            return d->result();
        });
    }

    // A sign-up dialog of its own, as start-up makes it.
    std::unique_ptr<SignUpDialog> makeDialog()
    {
        // Made with no parent, so only the unique_ptr owns it and it is destroyed at the end of
        // the test or loop iteration.
        auto d = std::make_unique<SignUpDialog>(nullptr);
        d->show();
        return d;
    }

    static QLineEdit* edit(const QDialog& d, const char* name) { return find<QLineEdit>(&d, name); }
    static QCheckBox* box(const QDialog& d, const char* name) { return find<QCheckBox>(&d, name); }
    // The click returns only after the request has ended or been stopped: timers set beforehand
    // fire during it, and the checks right after it read the final state.
    static void pressSend(const QDialog& d) { find<QPushButton>(&d, "signUpButton")->click(); }

    // A member, so it is constructed before SetUp runs and its port is already known when the host
    // is stored.
    ScriptedHttpServer server;
};

TEST_F(FirstUse, FirstStartOffersTheSignUpAndPostsIt)
{
    // The body is sent in two parts with a delay between them, so the request is still under way
    // when the 150 ms timer below fires.
    ScriptedReply slow = ScriptedReply::slowBody({"Thank", "s"}, 400);
    server.script(slow);
    std::optional<Qt::CursorShape> cursorDuring;
    // Both start as the opposite of what is expected, so the checks fail if the lambdas never run.
    bool buttonEnabledDuring = true;
    bool engineListBeforeCustomEngines = false;
    nextSignUp([&](SignUpDialog& d) {
        EXPECT_EQ(d.windowTitle(), "First Time Use");
        EXPECT_NE(qobject_cast<::MainWindow*>(d.parentWidget()), nullptr) << "owned by the main window";
        QStringList labels;
        for (const QLabel* l : d.findChildren<QLabel*>())
            labels << l->text();
        for (const char* text : {"Thank you for trying Morvex.",
                 "Please enter your name and e-mail in the spaces provided below.  This information will be kept by "
                 "Brennmoor for internal use only, and will not be released.",
                 "You will not receive any e-mail from us except for a confirmation mail unless you select one of "
                 "the e-mail notification options below.",
                 "First Name:", "Last Name:", "E-Mail:", "Server:", "Port:"})
            EXPECT_TRUE(labels.contains(text)) << text;
        EXPECT_EQ(find<QLabel>(&d, "welcomeLabel")->font().bold(), true);
        EXPECT_EQ(box(d, "morvexNewsBox")->text(), "I would like to receive Morvex announcements via e-mail.");
        EXPECT_EQ(box(d, "brennmoorNewsBox")->text(),
            "I would like to receive other Brennmoor announcements via E-Mail.");
        EXPECT_TRUE(box(d, "morvexNewsBox")->isChecked());
        EXPECT_TRUE(box(d, "brennmoorNewsBox")->isChecked());
        EXPECT_EQ(find<QPushButton>(&d, "signUpButton")->text(),
            "Make sure you are connected to the Internet and click to continue");
        EXPECT_EQ(edit(d, "firstNameEdit")->accessibleName(), "First Name");
        // Start-up has got as far as the engine index, not yet to the custom engines.
        engineListBeforeCustomEngines = find<EngineSelection>(d.parentWidget(), "engineSelection")->available()
            == QStringList{"excite", "Lycos", "Yahoo"};

        // The ampersand, the at sign and the spaces test the form encoding: they become %26, %40
        // and '+' in the posted body.
        edit(d, "firstNameEdit")->setText("Tom & Jerry");
        edit(d, "lastNameEdit")->setText("Lee");
        edit(d, "signUpEmailEdit")->setText("tom@x.example");
        // With only the first box left ticked, the body carries a single announcement field after
        // the e-mail.
        box(d, "brennmoorNewsBox")->setChecked(false);
        // Parented to the dialog so it cannot fire once the dialog is gone; it samples the cursor
        // and the button while the request is under way.
        QTimer::singleShot(150, &d, [&] {
            cursorDuring = overriddenCursor();
            buttonEnabledDuring = find<QPushButton>(&d, "signUpButton")->isEnabled();
        });
        pressSend(d);
        EXPECT_FALSE(d.isVisible());
        EXPECT_EQ(d.result(), QDialog::Accepted);
    });
    // Written before open(), so start-up has a custom engine to add after the offer; the final
    // list holding it shows that start-up continued past the dialog.
    dir.writeLines("data/custeng.mvz", {"Custom"});
    open();

    EXPECT_EQ(startUpDialogTitles, QStringList{"First Time Use"});
    EXPECT_TRUE(engineListBeforeCustomEngines);
    EXPECT_EQ(engines().available(), (QStringList{"Custom", "excite", "Lycos", "Yahoo"})) << "start-up went on";
    ASSERT_EQ(server.requestCount(), 1);
    const RecordedRequest r = server.requests().first();
    EXPECT_EQ(r.method, "POST");
    EXPECT_EQ(r.target, SignUpPath);
    EXPECT_EQ(r.header("Content-Type"), "application/x-www-form-urlencoded");
    EXPECT_EQ(r.header("User-Agent"), "devSoft's ipwHTTP Component V1.0");
    // Fields come in the order first name, last name, e-mail, then one entry per ticked box; the
    // unticked second box adds nothing.
    EXPECT_EQ(r.body, "First=Tom+%26+Jerry&Last=Lee&E-Mail=tom%40x.example&Morvex=Morvex+Announcements");
    EXPECT_EQ(services.texts(), QStringList{"Thank you for using Morvex"});
    EXPECT_EQ(cursorDuring, Qt::WaitCursor);
    EXPECT_FALSE(buttonEnabledDuring);
    EXPECT_EQ(overriddenCursor(), std::nullopt);
}

TEST_F(FirstUse, ClosingTheOfferSendsNothing)
{
    nextSignUp([](SignUpDialog& d) {
        edit(d, "firstNameEdit")->setText("Ann");
        // close() ends the dialog without Send, so the typed name is never posted.
        d.close();
        EXPECT_FALSE(d.isVisible());
    });
    open();
    EXPECT_EQ(startUpDialogTitles, QStringList{"First Time Use"});
    EXPECT_EQ(server.requestCount(), 0);
    EXPECT_TRUE(services.messages.empty());
    // Start-up still ran on after the refused offer: the index's three engines are there.
    EXPECT_EQ(engines().available().size(), 3);
}

// Start-up's message boxes and the offer open over the main window, which is
// centred on the screen by then: in the middle of the screen, not at its
// top left beside the splash.
TEST_F(FirstUse, StartUpMessagesAndTheOfferOpenInTheMiddleOfTheScreen)
{
    // Manhattan distance between the centre of the window's frame and the centre of the screen's
    // free area; 0 means exactly centred.
    const auto offCentre = [](const QWidget& w) {
        const QPoint centre = w.screen()->availableGeometry().center();
        return (w.frameGeometry().center() - centre).manhattanLength();
    };
    // Whatever frame the platform gives a window, and Qt's allowance for it.
    const int slack = 60;
    std::vector<int> messageOffsets;
    // Each message becomes a real box with the parent that start-up passed, so its placement can
    // be measured.
    services.onMessage = [&](const ScriptedServices::Message& m) {
        QMessageBox box(QMessageBox::Information, m.title, m.text, QMessageBox::Ok, m.parent);
        box.show();
        messageOffsets.push_back(offCentre(box));
    };
    // -1 marks an offer that never came, which the GE check below catches.
    int offerOffset = -1;
    nextSignUp([&](SignUpDialog& d) {
        offerOffset = offCentre(d);
        d.close();
    });
    // This version file makes start-up show one message before the offer, and that message's text
    // must carry the number.
    dir.writeLines("data/mvversion.mvz", {"[VERSION]", "version=2.99"});
    open();

    ASSERT_EQ(startUpDialogTitles, QStringList{"First Time Use"});
    ASSERT_EQ(services.texts().size(), 1);
    EXPECT_TRUE(services.texts().first().contains("2.99"));
    ASSERT_EQ(messageOffsets.size(), 1u);
    EXPECT_LT(messageOffsets.front(), slack);
    EXPECT_LT(offerOffset, slack);
    EXPECT_GE(offerOffset, 0);
}

TEST_F(FirstUse, NoOfferWhenTheFlagIsOffOrWasNotRead)
{
    const struct {
        const char* name;
        const char* setting;
        QVariant value;
    } cases[] = {
        {"flag off", "FirstTime", "0"},
        {"a setting before it cannot be read", "tarnurl", QStringList{"a", "b"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from empty settings, so the host has to be written again after the
        // clear.
        clearSettings();
        putSetting("SignUpHost", "127.0.0.1:" + QString::number(server.port()));
        // In the second case, the list value fails to read before the first-use flag is reached,
        // so the flag counts as unread and no offer opens.
        putSetting(c.setting, c.value);
        open();
        EXPECT_TRUE(startUpDialogTitles.isEmpty()) << startUpDialogTitles.join('|').toStdString();
        // Dropping the window makes the next case's open() build a fresh one.
        window.reset();
    }
    EXPECT_EQ(server.requestCount(), 0);
}

TEST_F(FirstUse, AcceptedAnswersCloseWithThanksOthersKeepTheDialogOpen)
{
    // The 302 cases differ only in the reason phrase: three phrases count as accepted and "302
    // Moved" does not, so the code alone does not decide.
    const struct {
        ScriptedReply reply;
        bool accepted;
    } cases[] = {
        {ScriptedReply::ok("thanks"), true},
        {ScriptedReply::withStatus("201 Created"), true},
        {ScriptedReply::withStatus("302 Found"), true},
        {ScriptedReply::withStatus("302 Moved Temporarily"), true},
        {ScriptedReply::withStatus("302 Document Found"), true},
        {ScriptedReply::withStatus("302 Moved"), false},
        {ScriptedReply::withStatus("404 Not Found"), false},
        {ScriptedReply::withStatus("500 Internal Server Error"), false},
        {ScriptedReply::closeWithoutAnswer(), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(
            c.reply.status.toStdString() + (c.reply.ending == ScriptedReply::Ending::Answer ? "" : " (no answer)"));
        // Cleared for each case, so the text check sees only this case's messages.
        services.messages.clear();
        server.script(c.reply);
        const auto d = makeDialog();
        edit(*d, "firstNameEdit")->setText("Ann");
        edit(*d, "signUpEmailEdit")->setText("ann@x.example");
        pressSend(*d);
        // Accepted answers hide the dialog; any other answer leaves it open, with the typed text
        // kept and Send enabled again.
        EXPECT_EQ(d->isVisible(), !c.accepted);
        EXPECT_EQ(services.texts(), c.accepted ? QStringList{"Thank you for using Morvex"} : QStringList{});
        EXPECT_EQ(overriddenCursor(), std::nullopt);
        EXPECT_EQ(edit(*d, "firstNameEdit")->text(), "Ann") << "what was typed stays";
        EXPECT_TRUE(find<QPushButton>(d.get(), "signUpButton")->isEnabled());
    }
    // Each case sent exactly one request, including the one whose connection was closed
    // unanswered.
    EXPECT_EQ(server.requestCount(), int(std::size(cases)));
}

TEST_F(FirstUse, ProxyButtonGivesWayToTheProxyFieldsWhichTheRequestUses)
{
    // A name under the reserved .invalid domain does not resolve, so the post can reach the
    // scripted server only through the proxy fields.
    putSetting("SignUpHost", "signup.invalid");
    server.script(ScriptedReply::ok());
    const auto d = makeDialog();
    auto* proxyButton = find<QPushButton>(d.get(), "showProxyButton");
    EXPECT_EQ(proxyButton->text(), "Click here if you connect to the Internet thorugh a Proxy Server");
    EXPECT_FALSE(edit(*d, "signUpProxyServerEdit")->isVisible());
    EXPECT_FALSE(edit(*d, "signUpProxyPortEdit")->isVisible());
    proxyButton->click();
    EXPECT_FALSE(proxyButton->isVisible());
    EXPECT_TRUE(edit(*d, "signUpProxyServerEdit")->isVisible());
    EXPECT_EQ(edit(*d, "signUpProxyServerEdit")->text(), "");
    EXPECT_EQ(edit(*d, "signUpProxyPortEdit")->text(), "80");

    // A port that is no number stops the request before anything is sent.
    edit(*d, "signUpProxyServerEdit")->setText("127.0.0.1");
    edit(*d, "signUpProxyPortEdit")->setText("8o");
    pressSend(*d);
    // The error quotes the text exactly as typed.
    EXPECT_EQ(services.errors(), QStringList{"'8o' is not a valid integer value"});
    EXPECT_EQ(server.requestCount(), 0);
    EXPECT_TRUE(d->isVisible());

    // The scripted server now acts as the proxy, so the request it records carries the absolute
    // URL.
    edit(*d, "signUpProxyPortEdit")->setText(QString::number(server.port()));
    pressSend(*d);
    ASSERT_EQ(server.requestCount(), 1);
    EXPECT_EQ(server.requests().first().target, "http://signup.invalid" + SignUpPath);
    EXPECT_FALSE(d->isVisible());
}

TEST_F(FirstUse, ClosingDuringTheRequestStopsItAndCloses)
{
    // The server never answers, so only the close can end the request.
    server.script(ScriptedReply::neverAnswer());
    const auto d = makeDialog();
    QTimer::singleShot(200, d.get(), [&] {
        d->close();
        // The close first stops the request; the dialog hides only after that, which is why it is
        // gone once pressSend returns, with the result Rejected.
        EXPECT_TRUE(d->isVisible()) << "not while the request is still under way";
    });
    pressSend(*d);
    EXPECT_FALSE(d->isVisible());
    EXPECT_EQ(d->result(), QDialog::Rejected);
    EXPECT_EQ(server.requestCount(), 1);
    // A request stopped by closing shows neither an error nor the thanks.
    EXPECT_TRUE(services.messages.empty()) << services.texts().join('|').toStdString();
    EXPECT_EQ(overriddenCursor(), std::nullopt);
}

} // namespace
