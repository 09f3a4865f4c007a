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
#include "gui/widgets/SevenSegmentCounter.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QAction>
#include <QPushButton>
#include <QTabWidget>
#include <memory>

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

QString nameOf(QObject* o) { return accessible(o)->text(QAccessible::Name); }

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
        others.emplace_back(new DataUpdateDialog(ws.baseDir(), options().proxy(), owner));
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
        EXPECT_EQ(i->text(QAccessible::Value), QString::number(c.count)) << c.counter;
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
            EXPECT_EQ(i->text(QAccessible::Value), shown) << c.box;
        }
        // Still a combo box to the user: its list and edit line, and the
        // action that opens the list.
        ASSERT_EQ(i->childCount(), 2) << c.box;
        EXPECT_EQ(i->child(1)->object(), box->lineEdit()) << c.box;
        EXPECT_EQ(i->indexOfChild(i->child(0)), 0) << c.box;
        EXPECT_TRUE(i->state().editable) << c.box;
        EXPECT_TRUE(i->actionInterface()->actionNames().contains(QAccessibleActionInterface::showMenuAction()));
    }
}

} // namespace
