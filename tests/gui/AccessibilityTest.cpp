#include "MainWindowFixture.h"
#include "gui/ErrorLogWindow.h"
#include "gui/ResponseTraceWindow.h"
#include "gui/ImportWindow.h"
#include "gui/dialogs/AboutDialog.h"
#include "gui/dialogs/DataUpdateDialog.h"
#include "gui/dialogs/EmailReportDialog.h"
#include "gui/dialogs/RankingInformationDialog.h"
#include "gui/dialogs/SignUpDialog.h"
#include "gui/dialogs/PauseDialog.h"
#include "gui/dialogs/ProfileDialogs.h"
#include "gui/dialogs/SavedListDialog.h"
#include "gui/StatusPanel.h"
#include "gui/widgets/BlockGauge.h"
#include "gui/widgets/LampWidget.h"
#include "gui/widgets/PlainTextView.h"
#include "gui/widgets/SevenSegmentCounter.h"
#include "core/ranking/RankingCheck.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QtGui/private/qguiapplication_p.h>
#include <memory>
#include <qpa/qplatformaccessibility.h>
#include <qpa/qplatformintegration.h>

// What assistive technology is told, read through the same interfaces that
// Qt's accessibility bridge (AT-SPI on Linux) publishes: role, name,
// description and value of the real window's controls.

namespace {

QAccessibleInterface* accessible(QObject* o)
{
    QAccessibleInterface* i = QAccessible::queryAccessibleInterface(o);
    if (!i)
        throw std::runtime_error("no accessible interface for " + o->objectName().toStdString());
    return i;
}

QString nameOf(QObject* o)
{
    return accessible(o)->text(QAccessible::Name);
}

// What the Linux bridge sends as an object's text: only an object with a
// text interface has any (text(QAccessible::Value) is never sent).
QString publishedText(QAccessibleInterface* i)
{
    QAccessibleTextInterface* text = i->textInterface();
    if (!text)
        throw std::runtime_error("no text interface for " + i->object()->objectName().toStdString());
    return text->text(0, text->characterCount());
}

// The change events that reach Qt's accessibility bridge while this lives.
class BridgeEvents {
public:
    // Accessibility switched on, as when a screen reader connects: Qt sends
    // no events before.
    BridgeEvents()
    {
        s_current = this;
        m_previous = QAccessible::installUpdateHandler(&record);
        platform()->setActive(true);
    }
    ~BridgeEvents()
    {
        platform()->setActive(false);
        QAccessible::installUpdateHandler(m_previous);
        s_current = nullptr;
    }
    BridgeEvents(const BridgeEvents&) = delete;
    BridgeEvents& operator=(const BridgeEvents&) = delete;

    void clear() { m_events.clear(); }
    int count(QObject* object, QAccessible::Event type) const
    {
        return int(std::count_if(m_events.begin(), m_events.end(),
            [&](const Recorded& e) { return e.object == object && e.type == type; }));
    }
    // The whole text after each text change of the object.
    QStringList textChanges(QObject* object) const
    {
        QStringList texts;
        for (const Recorded& e : m_events)
            if (e.object == object && e.type == QAccessible::TextUpdated)
                texts << e.text;
        return texts;
    }

private:
    struct Recorded {
        QObject* object;
        QAccessible::Event type;
        QString text;
    };

    static QPlatformAccessibility* platform()
    {
        QPlatformAccessibility* accessibility = QGuiApplicationPrivate::platformIntegration()->accessibility();
        if (!accessibility)
            throw std::runtime_error("the platform has no accessibility");
        return accessibility;
    }

    static void record(QAccessibleEvent* event)
    {
        Recorded r{event->object(), event->type(), QString()};
        if (event->type() == QAccessible::TextUpdated)
            r.text = static_cast<QAccessibleTextUpdateEvent*>(event)->textInserted();
        s_current->m_events.push_back(r);
    }

    static inline BridgeEvents* s_current = nullptr;
    QAccessible::UpdateHandler m_previous = nullptr;
    std::vector<Recorded> m_events;
};

class Accessibility : public MainWindowFixture {
protected:
    void SetUp() override
    {
        writeCatalogue();
        open();
        window->show();
    }

    // The window and every dialog and window of the program besides it.
    std::vector<QWidget*> everyWindow()
    {
        const Workspace& ws = window->workspace();
        QWidget* owner = window.get();
        using Kind = SavedLists::Kind;
        using Mode = SavedListDialog::Mode;
        others.clear();
        others.emplace_back(new AboutDialog(owner));
        others.emplace_back(new PauseDialog(owner));
        others.emplace_back(new ErrorLogWindow(owner));
        others.emplace_back(new ResponseTraceWindow(owner));
        others.emplace_back(new ProfileSaveDialog(window->profiles(), SiteRecord{}, QString(), owner));
        others.emplace_back(new ProfileLoadDialog(window->profiles(), owner));
        for (Kind kind : {Kind::Batch, Kind::Engine})
            for (Mode mode : {Mode::Save, Mode::Load})
                others.emplace_back(new SavedListDialog(kind, mode, ws, {}, owner));
        others.emplace_back(new DataUpdateDialog(ws, options().proxy(), QString(), owner));
        others.emplace_back(new SignUpDialog(owner));
        others.emplace_back(new EmailReportDialog(options(), {}, owner));
        others.emplace_back(new RankingInformationDialog(owner));
        others.emplace_back(new ImportWindow(ws, window->profiles(), site(), sites(), engines(), run(), owner));
        std::vector<QWidget*> all{window.get()};
        for (const auto& w : others)
            all.push_back(w.get());
        return all;
    }

    std::vector<std::unique_ptr<QWidget>> others;
};

// A user who says "click Clear All" must hit the button: every button's
// name holds its caption (without the accelerator mark).
TEST_F(Accessibility, EveryButtonsNameHoldsItsCaption)
{
    QStringList wrong;
    int buttons = 0;
    for (QWidget* w : everyWindow()) {
        for (QAbstractButton* b : w->findChildren<QAbstractButton*>()) {
            ++buttons;
            const QString caption = b->text().remove(u'&');
            const QString name = nameOf(b);
            if (!name.contains(caption))
                wrong << QStringLiteral("%1 \"%2\" named \"%3\"").arg(b->objectName(), caption, name);
        }
    }
    EXPECT_GT(buttons, 40);
    EXPECT_TRUE(wrong.isEmpty()) << wrong.join("; ").toStdString();
    // The three the user met, each with what it adds.
    EXPECT_EQ(nameOf(ui("clearChosenButton")), "Clear All (engines to submit)");
    EXPECT_EQ(nameOf(ui("loadSiteListButton")), "Load List (batch list of sites)");
    EXPECT_EQ(nameOf(ui("saveSiteListButton")), "Save List (batch list of sites)");
}

// Every counter is named after its caption and gives its count as its value
// (not as a bare number named nothing, its value hidden in the description).
TEST_F(Accessibility, CountersAreNamedByTheirCaptionAndGiveTheirCount)
{
    struct Case {
        const char* counter;
        const char* name;
        int count;
    };
    const Case cases[] = {
        {"successCount", "Success Count", 3},
        {"failureCount", "Faliure Count", 12},
        {"doneCount", "Engines Completed", 15},
        {"leftCount", "Engines Remaining", 1},
        {"engineQueueCount", "Engines to Submit count", 7},
        {"successListCount", "Successful Submissions count", 999},
        {"failureListCount", "Failed Submissions count", 0},
    };
    for (const Case& c : cases) {
        auto* counter = ui<SevenSegmentCounter>(c.counter);
        counter->setValue(c.count);
        QAccessibleInterface* i = accessible(counter);
        EXPECT_EQ(i->role(), QAccessible::StaticText) << c.counter;
        EXPECT_EQ(i->text(QAccessible::Name), c.name) << c.counter;
        ASSERT_NE(i->valueInterface(), nullptr) << c.counter;
        EXPECT_EQ(i->valueInterface()->currentValue().toInt(), c.count) << c.counter;
        EXPECT_EQ(i->valueInterface()->maximumValue().toInt(), 999) << c.counter;
        EXPECT_NE(i->text(QAccessible::Description), QString::number(c.count)) << c.counter;
    }
    // Counting on is seen at once.
    auto* done = ui<SevenSegmentCounter>("doneCount");
    done->setValue(16);
    EXPECT_EQ(accessible(done)->valueInterface()->currentValue().toInt(), 16);
}

// The error-log viewer and "HTTP Responses" are windows, named by their
// titles, as the main window and the dialogs are.
TEST_F(Accessibility, ViewerAndResponsesAreWindowsNamedByTheirTitles)
{
    dir.writeLines("error.log", {"Morvex Error Log..."});
    ui<QTabWidget>("tabs")->setCurrentWidget(ui("optionsPage"));
    find<QPushButton>(ui("optionsPage"), "viewErrorLogButton")->click();
    services.dialogHandlers.push_back([](QDialog* d) {
        find<QPushButton>(d, "debugButton")->click();
        return int(QDialog::Rejected);
    });
    ui<QAction>("aboutAction")->trigger();

    const auto viewers = window->findChildren<ErrorLogWindow*>();
    const auto traces = window->findChildren<ResponseTraceWindow*>();
    ASSERT_EQ(viewers.size(), 1);
    ASSERT_EQ(traces.size(), 1);
    struct Case {
        QWidget* window;
        const char* title;
    };
    for (const Case& c : {Case{viewers.first(), "Morvex Error Log"}, Case{traces.first(), "HTTP Responses"}}) {
        QAccessibleInterface* i = accessible(c.window);
        EXPECT_EQ(i->role(), QAccessible::Window) << c.title;
        EXPECT_EQ(i->text(QAccessible::Name), c.title);
    }
    EXPECT_EQ(accessible(window.get())->role(), QAccessible::Window);
}

// The File and Help pop-ups reach a screen reader as menus of their items,
// not as empty windows.
TEST_F(Accessibility, MenuPopUpsArePopupMenusOfTheirItems)
{
    const QList<QAction*> bar = window->menuBar()->actions();
    ASSERT_EQ(bar.size(), 2);
    for (QAction* entry : bar) {
        QMenu* menu = entry->menu();
        ASSERT_NE(menu, nullptr) << entry->text().toStdString();
        menu->popup(window->mapToGlobal(QPoint(10, 10)));
        QAccessibleInterface* i = accessible(menu);
        EXPECT_EQ(i->role(), QAccessible::PopupMenu) << entry->text().toStdString();
        const QList<QAction*> items = menu->actions();
        ASSERT_EQ(i->childCount(), items.size()) << entry->text().toStdString();
        for (int n = 0; n < items.size(); ++n) {
            QAccessibleInterface* item = i->child(n);
            ASSERT_NE(item, nullptr) << entry->text().toStdString() << " item " << n;
            EXPECT_EQ(item->object(), items[n]);
            const QAccessible::Role expected = items[n]->isSeparator() ? QAccessible::Separator : QAccessible::MenuItem;
            EXPECT_EQ(item->role(), expected) << items[n]->text().toStdString();
            if (!items[n]->isSeparator()) {
                EXPECT_EQ(item->text(QAccessible::Name), items[n]->text().remove(u'&'));
            }
        }
        menu->hide();
    }
}

// The answer in "HTTP Responses" is text of many lines that a reader can
// read, move through and select, but not change; not a label.
TEST_F(Accessibility, ResponsesAnswerIsReadOnlyMultiLineText)
{
    ResponseTraceWindow trace(window.get());
    trace.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&trace));
    trace.appendAnswer("<p>Thank <b>you</b></p>\r\n<p>Second line</p>");
    trace.showAnswer(dir.path("temp.htm"));
    auto* view = find<PlainTextView>(&trace, "responseView");
    QAccessibleInterface* i = accessible(view);
    EXPECT_EQ(i->role(), QAccessible::EditableText);
    EXPECT_TRUE(i->state().readOnly);
    EXPECT_TRUE(i->state().multiLine);
    EXPECT_FALSE(i->state().editable);
    EXPECT_TRUE(i->text(QAccessible::Name).contains("Response page"));

    QAccessibleTextInterface* text = i->textInterface();
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->characterCount(), 21);
    EXPECT_EQ(text->text(0, 21), "Thank you\nSecond line");
    int start = 0;
    int end = 0;
    EXPECT_EQ(text->textAtOffset(12, QAccessible::WordBoundary, &start, &end), "Second");
    text->setSelection(0, 6, 9);
    EXPECT_EQ(text->selectionCount(), 1);
    text->selection(0, &start, &end);
    EXPECT_EQ(std::make_pair(start, end), std::make_pair(6, 9));
    EXPECT_EQ(view->selectedText(), "you");
    EXPECT_EQ(text->text(19, 99), "ne") << "an end past the text is the text's end";

    // A reader finds where a character is on screen, and which one is at a
    // point, in screen coordinates.
    for (int offset : {0, 6, 12, 20}) {
        const QRect r = text->characterRect(offset);
        EXPECT_EQ(text->offsetAtPoint(QPoint(r.left() + 1, r.center().y())), offset) << offset;
    }
    text->setCursorPosition(12);
    EXPECT_EQ(text->cursorPosition(), 12);
    EXPECT_EQ(text->selectionCount(), 0);
    EXPECT_EQ(view->text(), "Thank you\nSecond line") << "nothing a reader does changes the page";
}

// Every hint is read as the control's description too, the four Submit-tab
// lists included (a list does not pass its tool tip on).
TEST_F(Accessibility, EveryHintIsTheControlsDescription)
{
    QStringList wrong;
    int hints = 0;
    for (QWidget* w : everyWindow()) {
        for (QWidget* c : w->findChildren<QWidget*>()) {
            if (c->toolTip().isEmpty())
                continue;
            ++hints;
            const QString description = accessible(c)->text(QAccessible::Description);
            if (description != c->toolTip())
                wrong << QStringLiteral("%1 described as \"%2\"").arg(c->objectName(), description);
        }
    }
    EXPECT_GT(hints, 50);
    EXPECT_TRUE(wrong.isEmpty()) << wrong.join("; ").toStdString();
    for (const char* list : {"engineQueue", "siteList", "successList", "failureList"})
        EXPECT_FALSE(accessible(ui(list))->text(QAccessible::Description).isEmpty()) << list;
}

// A value that only text(QAccessible::Value) gives is never sent over
// AT-SPI: every control that holds one publishes it through a value or a
// text interface, or, a combo box, through its edit line.
TEST_F(Accessibility, EveryValueReachesTheBridge)
{
    emit run().statusChanged(QStringLiteral("Attempting to Post Site"));
    emit run().submittingSiteChanged(QStringLiteral("http://www.example.com"));
    emit run().currentEngineChanged(QStringLiteral("Yahoo"));
    ui<StatusPanel>("statusPanel")->showNow();
    QStringList unheard;
    int values = 0;
    for (QWidget* w : everyWindow()) {
        for (QWidget* c : w->findChildren<QWidget*>()) {
            QAccessibleInterface* i = accessible(c);
            const QString value = i->text(QAccessible::Value);
            if (value.isEmpty())
                continue;
            ++values;
            // A list gives its name as its value too.
            if (i->valueInterface() || i->textInterface() || value == i->text(QAccessible::Name))
                continue;
            auto* box = qobject_cast<QComboBox*>(c);
            if (box && box->isEditable() && publishedText(accessible(box->lineEdit())) == value)
                continue;
            unheard << QStringLiteral("%1 (%2) holds \"%3\"").arg(c->objectName(), c->metaObject()->className(), value);
        }
    }
    EXPECT_GT(values, 10);
    EXPECT_TRUE(unheard.isEmpty()) << unheard.join("; ").toStdString();
}

// An editable combo box is named by its caption whatever it shows: the
// scheme box is "Web Page ...", not "http://".
TEST_F(Accessibility, ComboBoxesAreNamedByTheirCaptionWhateverTheyShow)
{
    struct Case {
        const char* box;
        const char* caption;
    };
    const Case cases[] = {
        {"schemeBox", "Web Page"},
        {"categoryBox", "Category"},
        {"siteBox", "Site to add"},
        {"timeOutBox", "Time Out"},
        {"searchBox", "Site or words to search for"},
    };
    for (const Case& c : cases) {
        auto* box = ui<QComboBox>(c.box);
        QAccessibleInterface* i = accessible(box);
        EXPECT_EQ(i->role(), QAccessible::ComboBox) << c.box;
        for (const QString& shown : {QStringLiteral("https://"), QStringLiteral("60"), QString()}) {
            box->setEditText(shown);
            EXPECT_TRUE(i->text(QAccessible::Name).contains(c.caption))
                << c.box << " showing \"" << shown.toStdString() << "\" named "
                << i->text(QAccessible::Name).toStdString();
            // What it shows is read from its edit line.
            ASSERT_EQ(i->childCount(), 2) << c.box;
            EXPECT_EQ(i->child(1)->object(), box->lineEdit()) << c.box;
            EXPECT_EQ(publishedText(i->child(1)), shown) << c.box;
        }
        // Still a combo box to the user: its list and edit line, and the
        // action that opens the list.
        EXPECT_EQ(i->indexOfChild(i->child(0)), 0) << c.box;
        EXPECT_TRUE(i->state().editable) << c.box;
        EXPECT_TRUE(i->actionInterface()->actionNames().contains(QAccessibleActionInterface::showMenuAction()));
    }
}

// The Submit tab's lamp and the eight Ranking lamps are named and tell
// their state in words as their description, and say when it changes.
TEST_F(Accessibility, LampsAreNamedAndTellTheirState)
{
    auto* lamp = ui<LampWidget>("lamp");
    auto* panel = ui<StatusPanel>("statusPanel");
    QAccessibleInterface* i = accessible(lamp);
    EXPECT_EQ(i->text(QAccessible::Name), "Submisstion Status lamp");
    struct Step {
        std::function<void()> act;
        const char* state;
    };
    const Step steps[] = {
        {[&] {
             emit run().requestStateChanged(SubmissionRun::RequestState::Sending);
             panel->showNow();
         },
            "sending"},
        {[&] { panel->showPaused(); }, "paused"},
        {[&] { panel->showResumed(); }, "sending"},
        {[&] {
             emit run().requestStateChanged(SubmissionRun::RequestState::Failed);
             panel->showNow();
         },
            "failed"},
        {[&] {
             emit run().requestStateChanged(SubmissionRun::RequestState::None);
             panel->showNow();
         },
            "off"},
    };
    EXPECT_EQ(i->text(QAccessible::Description), "off");
    BridgeEvents events;
    for (const Step& step : steps) {
        events.clear();
        step.act();
        EXPECT_EQ(i->text(QAccessible::Description), step.state);
        EXPECT_EQ(events.count(lamp, QAccessible::DescriptionChanged), 1) << step.state;
    }

    const auto rankingLamps = ui("rankingPage")->findChildren<LampWidget*>();
    ASSERT_EQ(rankingLamps.size(), 8);
    QStringList names;
    for (LampWidget* l : rankingLamps) {
        names << nameOf(l);
        EXPECT_EQ(accessible(l)->text(QAccessible::Description), "off") << l->objectName().toStdString();
    }
    EXPECT_TRUE(names.contains("Yahoo lamp")) << names.join(", ").toStdString();
    EXPECT_TRUE(names.contains("Web Crawler lamp")) << names.join(", ").toStdString();
    auto* check = window->findChild<RankingCheck*>("rankingCheck");
    emit check->lampChanged(RankEngine::Yahoo, true);
    // The row shows it within a frame.
    QStringList lit;
    // Which lamps were lit is for the check below: a wait that runs out leaves none.
    static_cast<void>(QTest::qWaitFor(
        [&] {
            for (LampWidget* l : rankingLamps)
                if (accessible(l)->text(QAccessible::Description) == "checking")
                    lit << nameOf(l);
            return !lit.isEmpty();
        },
        2000));
    EXPECT_EQ(lit, QStringList{"Yahoo lamp"});
}

// The two gauges are progress bars named by their captions, with the run's
// count as value out of the engines queued.
TEST_F(Accessibility, GaugesAreNamedProgressBars)
{
    struct Case {
        const char* gauge;
        const char* name;
        int value;
        const char* shown;
    };
    const Case cases[] = {{"doneGauge", "Engines Completed", 3, "30%"}, {"leftGauge", "Engines Remaining", 7, "70%"}};
    emit run().gaugesChanged(3, 7, 10);
    ui<StatusPanel>("statusPanel")->showNow(); // the run's figures reach the panel once a frame
    for (const Case& c : cases) {
        QAccessibleInterface* i = accessible(ui(c.gauge));
        EXPECT_EQ(i->role(), QAccessible::ProgressBar) << c.gauge;
        EXPECT_EQ(i->text(QAccessible::Name), c.name);
        EXPECT_EQ(i->text(QAccessible::Value), c.shown) << c.gauge;
        ASSERT_NE(i->valueInterface(), nullptr) << c.gauge;
        EXPECT_EQ(i->valueInterface()->currentValue().toInt(), c.value) << c.gauge;
        EXPECT_EQ(i->valueInterface()->maximumValue().toInt(), 10) << c.gauge;
        EXPECT_EQ(i->valueInterface()->minimumValue().toInt(), 0) << c.gauge;
    }
}

// The black panel is a named group, not a nameless top-level frame. Each
// value is named by its caption, labelled by it, and gives what it shows as
// its text, empty while it shows the dotted line; each change of it reaches
// the bridge as a change of that text.
TEST_F(Accessibility, StatusPanelValuesAreTextLabelledByTheirCaptions)
{
    auto* statusPanel = ui<StatusPanel>("statusPanel");
    QAccessibleInterface* panel = accessible(statusPanel);
    EXPECT_EQ(panel->role(), QAccessible::Grouping);
    EXPECT_EQ(panel->text(QAccessible::Name), "Status panel");

    struct Case {
        const char* label;
        const char* caption;
        void (SubmissionRun::*show)(const QString&);
    };
    const Case cases[] = {
        {"statusLabel", "Submisstion Status:", &SubmissionRun::statusChanged},
        {"submittingSiteLabel", "Submitting Site:", &SubmissionRun::submittingSiteChanged},
        {"currentEngineLabel", "Current Engine:", &SubmissionRun::currentEngineChanged},
    };
    const QString dots(50, u'.');
    BridgeEvents events;
    for (const Case& c : cases) {
        auto* label = ui<QLabel>(c.label);
        const QString name = QString(c.caption).chopped(1);
        QAccessibleInterface* i = accessible(label);
        ASSERT_EQ(label->text(), dots) << c.label;
        EXPECT_EQ(i->role(), QAccessible::StaticText) << c.label;
        EXPECT_TRUE(i->state().readOnly) << c.label;
        EXPECT_EQ(i->text(QAccessible::Name), name);
        EXPECT_EQ(publishedText(i), QString()) << c.label;
        const auto labelledBy = i->relations(QAccessible::Label);
        ASSERT_EQ(labelledBy.size(), 1) << c.label;
        EXPECT_EQ(static_cast<QLabel*>(labelledBy.first().first->object())->text(), c.caption);

        for (const QString& shown : {QStringLiteral("Attempting to Post Site"), QStringLiteral("Complete"), dots}) {
            events.clear();
            emit(run().*c.show)(shown);
            statusPanel->showNow();
            const QString heard = shown == dots ? QString() : shown;
            EXPECT_EQ(publishedText(i), heard) << c.label;
            EXPECT_EQ(i->text(QAccessible::Name), name) << c.label;
            const auto changes = events.textChanges(label);
            ASSERT_EQ(changes.size(), 1) << c.label << " showing " << shown.toStdString();
            EXPECT_EQ(changes.first(), heard);
        }
        // Shown again, the same value is no news.
        events.clear();
        emit(run().*c.show)(dots);
        statusPanel->showNow();
        EXPECT_TRUE(events.textChanges(label).isEmpty()) << c.label;
    }
    for (const char* dotted : {"successDots", "failureDots"}) {
        QAccessibleInterface* i = accessible(ui(dotted));
        EXPECT_EQ(publishedText(i), QString()) << dotted;
        EXPECT_EQ(i->text(QAccessible::Name), QString()) << dotted;
    }
}

} // namespace
