#include "MainWindowFixture.h"
#include "gui/ErrorLogWindow.h"
#include "gui/ImportWindow.h"
#include "gui/ResponseTraceWindow.h"
#include "gui/dialogs/AboutDialog.h"

#include <QAction>
#include <QApplication>
#include <QBoxLayout>
#include <QFontDatabase>
#include <QGridLayout>
#include <QLabel>
#include <QListView>
#include <QListWidget>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QTabWidget>
#include <QTest>

namespace {

class WindowDetails : public MainWindowFixture {
protected:
    void SetUp() override
    {
        writeCatalogue();
        open();
        window->show();
    }

    int traceWindows() const { return int(window->findChildren<ResponseTraceWindow*>().size()); }

    // Opens the About box from the menu and presses one key combination in
    // it; the box stays open until the press has opened a trace window (a
    // button pressed by its key shows the press briefly) or long enough to
    // tell that it opened none.
    void pressInAbout(QKeyCombination key)
    {
        services.dialogHandlers.push_back([this, key](QDialog* d) {
            d->show();
            QApplication::setActiveWindow(d);
            EXPECT_TRUE(QTest::qWaitForWindowActive(d));
            const int before = traceWindows();
            QTest::keyClick(QApplication::focusWidget(), key.key(), key.keyboardModifiers());
            // Whether one opened is for the caller to check: a key that opens none waits it out.
            static_cast<void>(QTest::qWaitFor([&] { return traceWindows() > before; }, 1000));
            d->reject();
            return d->result();
        });
        ui<QAction>("aboutAction")->trigger();
    }
};

// "&Debug" answers to the bare D, as an accelerator does in a box without
// edit fields, and still to Alt+D; another key does nothing.
TEST_F(WindowDetails, DebugAnswersToTheBareKeyAndToAltD)
{
    pressInAbout(QKeyCombination(Qt::Key_X));
    EXPECT_EQ(traceWindows(), 0);
    EXPECT_FALSE(run().isTracing());
    pressInAbout(QKeyCombination(Qt::Key_D));
    EXPECT_EQ(traceWindows(), 1);
    EXPECT_TRUE(run().isTracing());
    pressInAbout(QKeyCombination(Qt::AltModifier, Qt::Key_D));
    EXPECT_EQ(traceWindows(), 2);
}

// A layout nested in a grid whose two gaps differ inherits no spacing
// (spacing() is -1) and packs its items edge to edge: "Postal:" and "Fax:"
// touching their fields, the Site Data buttons touching each other. Every
// layout of the window has its gaps.
TEST_F(WindowDetails, EveryLayoutSpacesItsItems)
{
    QStringList packed;
    for (const QLayout* l : window->findChildren<QLayout*>()) {
        const QWidget* owner = l->parentWidget();
        const QString where = QString::fromLatin1(l->metaObject()->className()) + " in "
            + (owner ? owner->objectName() : QStringLiteral("?"));
        if (const auto* grid = qobject_cast<const QGridLayout*>(l)) {
            if ((grid->columnCount() > 1 && grid->horizontalSpacing() < 0)
                || (grid->rowCount() > 1 && grid->verticalSpacing() < 0))
                packed << where;
        } else if (l->count() > 1 && l->spacing() < 0) {
            packed << where;
        }
    }
    EXPECT_TRUE(packed.isEmpty()) << packed.join(", ").toStdString();

    // And on screen: the postal and fax labels keep a gap to the fields
    // before and after them.
    for (auto [before, label, after] :
        {std::tuple{"stateEdit", "Postal:", "postalEdit"}, std::tuple{"phoneEdit", "Fax:", "faxEdit"}}) {
        const QLabel* caption = nullptr;
        for (const QLabel* l : ui("siteDataPage")->findChildren<QLabel*>())
            if (l->text() == QLatin1String(label))
                caption = l;
        ASSERT_NE(caption, nullptr) << label;
        EXPECT_GT(caption->geometry().left(), ui(before)->geometry().right() + 1) << label;
        EXPECT_GT(ui(after)->geometry().left(), caption->geometry().right() + 1) << label;
    }
    EXPECT_GT(ui("loadSiteButton")->geometry().left(), ui("clearFieldsButton")->geometry().right() + 1);
    EXPECT_GT(ui("saveSiteButton")->geometry().left(), ui("loadSiteButton")->geometry().right() + 1);
}

// The Options edits show their default texts whole: "URL on Reports" not
// "o://www.brennmoor.com", "Mail From Name:" not "orvex by Brennmoor".
TEST_F(WindowDetails, OptionsEditsShowTheirDefaultTextsWhole)
{
    ui<QTabWidget>("tabs")->setCurrentWidget(ui("optionsPage"));
    QApplication::processEvents();
    const std::pair<const char*, const char*> cases[] = {
        {"reportUrlEdit", "http://www.brennmoor.com"},
        {"mailFromNameEdit", "Morvex by Brennmoor"},
    };
    for (const auto& [name, text] : cases) {
        auto* edit = ui<QLineEdit>(name);
        ASSERT_EQ(edit->text(), text);
        // The room the edit gives its text: inside its frame and text margins,
        // less the 2 pixels it keeps clear on either side.
        QStyleOptionFrame option;
        option.initFrom(edit);
        option.rect = edit->rect();
        option.lineWidth = edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, edit);
        const QRect contents
            = edit->style()->subElementRect(QStyle::SE_LineEditContents, &option, edit).marginsRemoved(edit->textMargins());
        EXPECT_GE(contents.width() - 4, edit->fontMetrics().horizontalAdvance(edit->text()))
            << name << " " << edit->width() << " wide";
    }
}

// The error-log viewer's entries line up their values in columns, which only
// a fixed-pitch font shows.
TEST_F(WindowDetails, ErrorLogViewerUsesAFixedPitchFont)
{
    dir.writeLines("error.log", {"Morvex Error Log...", "Error   : 404", "URL     : http://a.example"});
    ui<QTabWidget>("tabs")->setCurrentWidget(ui("optionsPage"));
    find<QPushButton>(ui("optionsPage"), "viewErrorLogButton")->click();
    const auto viewers = window->findChildren<ErrorLogWindow*>();
    ASSERT_EQ(viewers.size(), 1);
    const auto* list = find<QListWidget>(viewers.first(), "errorLogList");
    // The system's fixed font as such: how Qt rates the font installed under
    // that name (Noto Sans Mono is not flagged fixed-pitch) is the machine's.
    const QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    EXPECT_EQ(list->font(), fixed) << list->font().toString().toStdString() << " against "
                                   << fixed.toString().toStdString();
    EXPECT_EQ(list->font().families(), fixed.families());
    EXPECT_EQ(list->font().styleHint(), fixed.styleHint());
}

// Escape closes the modeless windows as it closes a dialog, wherever the
// focus is in them.
TEST_F(WindowDetails, EscapeClosesTheModelessWindows)
{
    const Workspace& ws = window->workspace();
    ErrorLogWindow log(window.get());
    ResponseTraceWindow trace(window.get());
    ImportWindow import(ws, window->profiles(), site(), sites(), engines(), run(), window.get());
    for (QWidget* w : {static_cast<QWidget*>(&log), static_cast<QWidget*>(&trace), static_cast<QWidget*>(&import)}) {
        SCOPED_TRACE(w->windowTitle().toStdString());
        w->show();
        QApplication::setActiveWindow(w);
        ASSERT_TRUE(QTest::qWaitForWindowActive(w));
        QWidget* focused = QApplication::focusWidget();
        ASSERT_NE(focused, nullptr);
        ASSERT_EQ(focused->window(), w);
        QTest::keyClick(focused, Qt::Key_A);
        EXPECT_TRUE(w->isVisible()) << "another key closes nothing";
        QTest::keyClick(focused, Qt::Key_Escape);
        EXPECT_FALSE(w->isVisible()) << "focus on " << focused->objectName().toStdString();
    }
    EXPECT_TRUE(window->isVisible());
}

// A focused list shows that it has the focus, also when it is empty and so
// has no entry to put the mark on. Every list of the program's windows.
TEST_F(WindowDetails, FocusedEmptyListsShowTheFocus)
{
    const Workspace& ws = window->workspace();
    ErrorLogWindow log(window.get());
    ImportWindow import(ws, window->profiles(), site(), sites(), engines(), run(), window.get());
    auto* tabs = ui<QTabWidget>("tabs");
    int lists = 0;
    for (QWidget* w : {static_cast<QWidget*>(window.get()), static_cast<QWidget*>(&log), static_cast<QWidget*>(&import)}) {
        w->show();
        QApplication::setActiveWindow(w);
        ASSERT_TRUE(QTest::qWaitForWindowActive(w));
        for (QListView* list : w->findChildren<QListView*>()) {
            for (int i = 0; i < tabs->count() && w == window.get(); ++i)
                if (tabs->widget(i)->isAncestorOf(list))
                    tabs->setCurrentIndex(i);
            if (list->model()->rowCount() > 0 || !list->isVisible())
                continue;
            ++lists;
            SCOPED_TRACE(list->objectName().toStdString());
            list->clearFocus();
            const QImage unfocused = list->viewport()->grab().toImage();
            list->setFocus(Qt::MouseFocusReason);
            ASSERT_TRUE(list->hasFocus());
            EXPECT_NE(list->viewport()->grab().toImage(), unfocused);
        }
    }
    EXPECT_GE(lists, 7); // the Submit tab's four, Engines to Submit, the log's and the batch folder's
}

// On a screen whose free area is smaller than the window, the window fits
// into it and its tabs scroll, so the menu and every control stay within
// reach; where the window fits, nothing changes.
TEST_F(WindowDetails, WindowFitsASmallScreenAndItsTabsScroll)
{
    const QSize full = window->size();
    auto* tabs = ui<QTabWidget>("tabs");
    const QSize fullTabs = tabs->size();
    auto scroller = [&] { return window->findChild<QScrollArea*>("tabsScroller"); };
    ASSERT_EQ(scroller(), nullptr);

    window->fitInto(QRect(QPoint(0, 0), full * 2));
    EXPECT_EQ(window->size(), full);
    EXPECT_EQ(scroller(), nullptr);

    struct Case {
        QRect available;
        bool across, down; // scroll bars expected
    };
    const Case cases[] = {
        {QRect(10, 20, full.width() - 100, full.height() - 100), true, true},
        {QRect(0, 0, full.width() * 2, full.height() - 100), false, true},
        {QRect(0, 0, full.width() - 100, full.height() * 2), true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.available.width());
        window->fitInto(c.available);
        QScrollArea* area = scroller();
        ASSERT_NE(area, nullptr);
        // The window system takes the new size in its own time.
        const bool laidOut = QTest::qWaitFor(
            [&] {
                return window->size() == window->minimumSize() && area->horizontalScrollBar()->isVisible() == c.across
                    && area->verticalScrollBar()->isVisible() == c.down;
            },
            5000);
        EXPECT_TRUE(laidOut) << "scroll bars across " << area->horizontalScrollBar()->isVisible() << ", down "
                             << area->verticalScrollBar()->isVisible();
        EXPECT_TRUE(c.available.contains(window->frameGeometry())) << window->frameGeometry().width();
        EXPECT_EQ(area->widget(), tabs);
        EXPECT_EQ(tabs->size().expandedTo(fullTabs), tabs->size()); // not squeezed
        EXPECT_TRUE(window->rect().contains(window->menuWidget()->geometry()));

        // The last control of the Options tab can be scrolled into sight.
        tabs->setCurrentWidget(ui("optionsPage"));
        auto* farthest = ui("viewErrorLogButton");
        area->ensureWidgetVisible(farthest);
        const QRect seen(farthest->mapTo(area->viewport(), QPoint(0, 0)), farthest->size());
        EXPECT_TRUE(area->viewport()->rect().contains(seen));
    }

    window->fitInto(QRect(QPoint(0, 0), full * 2));
    EXPECT_EQ(window->size(), full);
    EXPECT_EQ(scroller(), nullptr);
    EXPECT_EQ(window->centralWidget(), tabs);
}

} // namespace
