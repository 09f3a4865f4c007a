// The Engines tab and the Sites to Submit list, driven on the real main window.

#include "MainWindowFixture.h"
#include "gui/HelpTopics.h"
#include "gui/pages/SubmitPage.h"
#include "gui/widgets/SevenSegmentCounter.h"
#include "gui/widgets/SortedListWidget.h"

#include <QComboBox>
#include <QDrag>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Collects the text of each selected row in the order selectedRows gives them, so a selection can
// be compared against plain names.
QStringList selectedTexts(const SortedListWidget* list)
{
    QStringList out;
    for (int row : list->selectedRows())
        out << list->itemText(row);
    return out;
}

// Gives the centre of a row's rectangle in viewport coordinates, so mouse and drag events sent to
// the viewport land on that row.
QPoint centreOf(const SortedListWidget* list, int row)
{
    return list->rowRect(row).center();
}

// A drag from `source` entering `target` at pos, then dropped there when
// `drop` is set; gives back whether the target accepted the entering drag.
bool dragOnto(SortedListWidget* target, SortedListWidget* source, QPoint pos, bool drop)
{
    // The payload carries the source list's object name under the engine-list type, which lets the
    // target tell whether a drag started on itself.
    QMimeData mime;
    mime.setData(QStringLiteral("application/x-morvex-engine-list"), source->objectName().toUtf8());
    // The enter event is sent synchronously, so its accepted flag after sendEvent is the target's
    // answer, read on return.
    QDragEnterEvent enter(pos, Qt::MoveAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(target->viewport(), &enter);
    if (drop) {
        // The drop reuses the same data and position, and it is sent even when the enter was
        // refused, so refusal tests also show that the drop changes nothing.
        QDropEvent dropEvent(QPointF(pos), Qt::MoveAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(target->viewport(), &dropEvent);
    }
    // Only the enter acceptance is reported; what the drop did is checked by the caller through
    // the models and lists.
    return enter.isAccepted();
}

// Builds the main window over a written catalogue and reaches its controls by object name; each
// test calls makeForm first, so form is set before the helpers use it.
class EnginesTest : public MainWindowFixture {
protected:
    // Writes a catalogue with the single category Arts, opens and shows the window, and waits
    // until it is exposed, because mouse tests need real geometry; the last assert fails with
    // every collected message text if start-up reported anything.
    void makeForm(const QStringList& catalogue, const QStringList& custom = {})
    {
        writeCatalogue({"Arts"}, catalogue);
        // With no custom engines the custom file is not written at all, so start-up reads the
        // catalogue alone.
        if (!custom.isEmpty())
            dir.writeLines("data/custeng.mvz", custom);
        form = &open();
        form->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form));
        ASSERT_TRUE(services.messages.empty()) << services.texts().join('\n').toStdString();
    }

    void select(SortedListWidget* list, const QStringList& texts)
    {
        // Clearing first makes the result exactly the rows whose text is listed; matching is
        // exact, so "Lycos" selects that row but not "lycos".
        list->clearSelection();
        for (int i = 0; i < list->count(); ++i)
            if (texts.contains(list->itemText(i)))
                list->setRowSelected(i, true);
    }

    // Each accessor looks its control up again by object name through ui on every call.
    SortedListWidget* availableList() const { return ui<SortedListWidget>("availableList"); }
    SortedListWidget* chosenList() const { return ui<SortedListWidget>("chosenList"); }
    SortedListWidget* siteList() const { return ui<SortedListWidget>("siteList"); }
    QLabel* chosenCaption() const { return ui<QLabel>("chosenCaption"); }
    QTabWidget* tabs() const { return ui<QTabWidget>("tabs"); }
    QPushButton* button(const char* name) const { return ui<QPushButton>(name); }
    QComboBox* siteBox() const { return ui<QComboBox>("siteBox"); }
    // The counter's value, unlike the list's length, shows whether the Submit tab's queue display
    // was refreshed.
    int queueCount() const { return ui<SevenSegmentCounter>("engineQueueCount")->value(); }
    QString queueCaption() const { return ui<QLabel>("engineQueueCaption")->text(); }

    // Engines to Submit, its copy on the Submit tab and the count label agree.
    void expectChosen(const QStringList& expected)
    {
        // Checking the model, the Engines tab list, the Submit tab queue and the caption together
        // makes a change that updates one view but not another fail; three entries must read "3
        // Engines to be submitted".
        EXPECT_EQ(engines().chosen(), expected);
        EXPECT_EQ(chosenList()->items(), expected);
        EXPECT_EQ(ui<SortedListWidget>("engineQueue")->items(), expected);
        EXPECT_EQ(chosenCaption()->text(), QString::number(expected.size()) + " Engines to be submitted");
    }

    // The sites listed on the Submit tab, in the model and on screen.
    void expectSites(const QStringList& listed)
    {
        EXPECT_EQ(sites().sites(), listed);
        EXPECT_EQ(siteList()->items(), listed);
    }

    // Set by makeForm and null until it runs.
    MainWindow* form = nullptr;
};

// Holds both "Lycos" and "lycos", so tests can show that names differing only in letter case are
// separate entries; the selection count test relies on its five entries.
const QStringList kCatalogue = {"Alta Vista", "Excite", "Lycos", "lycos", "Yahoo"};

TEST_F(EnginesTest, ControlsCarryTheirNamesCaptionsAndHints)
{
    makeForm(kCatalogue);
    struct Row {
        const char* name;
        const char* caption;
        const char* hint;
    };
    // A null hint checks only that some tooltip is present, not its wording.
    const Row rows[] = {
        {"saveEngineListButton", "Save",
            "After you have selected engines you wish to submit to, move them to the Engines to submit list and click "
            "here to save that engine list for future use."},
        {"loadEngineListButton", "Load", "Load an engine list you have preciously saved."},
        {"moveSelectedButton", "Move Selected", "Moves selected Available engines to the Engines to submit window."},
        {"selectAllButton", "Select All Engines", "Selects ALL available engines"},
        {"majorEnginesButton", "Major Engines", "Selects only major engines"},
        {"clearChosenButton", "Clear All", "Clears Engines to submit window."},
        {"addSiteButton", "Add", nullptr},
        {"removeSiteButton", "Remove", nullptr},
        {"loadSiteListButton", "Load List", nullptr},
        {"saveSiteListButton", "Save List", nullptr},
    };
    for (const Row& r : rows) {
        auto* b = form->findChild<QPushButton*>(r.name);
        ASSERT_NE(b, nullptr) << r.name;
        EXPECT_EQ(b->text(), r.caption);
        if (r.hint) {
            EXPECT_EQ(b->toolTip(), r.hint);
        }
        // Every listed button, hinted or not, must carry a tooltip, a positive help topic and an
        // accessible name.
        EXPECT_FALSE(b->toolTip().isEmpty()) << r.name;
        EXPECT_GT(HelpTopics::of(b), 0) << r.name;
        EXPECT_FALSE(b->accessibleName().isEmpty()) << r.name;
    }
    // Save, Load, Move Selected, Select All Engines, Major Engines, Clear All, left to right.
    std::vector<QPushButton*> inRow;
    // findChildren order is not screen order, so the buttons are sorted by x before their captions
    // are compared.
    for (auto* b : ui("enginesButtonRow")->findChildren<QPushButton*>())
        inRow.push_back(b);
    std::sort(inRow.begin(), inRow.end(), [](auto* a, auto* b) { return a->x() < b->x(); });
    QStringList order;
    for (auto* b : inRow)
        order << b->text();
    EXPECT_EQ(order, (QStringList{"Save", "Load", "Move Selected", "Select All Engines", "Major Engines", "Clear All"}));
}

TEST_F(EnginesTest, MoveSelectedAddsOnlyNamesNotChosenCountingLetterCase)
{
    makeForm(kCatalogue);
    // Nothing selected: nothing added, yet the queue and label are remade.
    button("moveSelectedButton")->click();
    expectChosen({});

    // The first move adds Lycos; the second selection holds Lycos again, which is not added twice,
    // while "lycos", differing only in case, is added, giving three entries.
    select(availableList(), {"Lycos"});
    button("moveSelectedButton")->click();
    select(availableList(), {"Lycos", "lycos", "Yahoo"});
    button("moveSelectedButton")->click();
    expectChosen({"Lycos", "lycos", "Yahoo"});
    // The Available selection stays; the Submit tab is left alone.
    EXPECT_EQ(selectedTexts(availableList()), (QStringList{"Lycos", "lycos", "Yahoo"}));
    // Move Selected leaves the Submit tab's counter at zero and its caption without the colon that
    // Select All and Major Engines give it.
    EXPECT_EQ(queueCount(), 0);
    EXPECT_EQ(queueCaption(), "Engines to Submit");
    // The window opens on the site data page, and the click does not switch away from it.
    EXPECT_EQ(tabs()->currentWidget(), ui("siteDataPage"));

    // contains compares exactly: another letter case or a trailing space is no match.
    EXPECT_TRUE(engines().contains("Lycos"));
    EXPECT_TRUE(engines().contains("lycos"));
    EXPECT_FALSE(engines().contains("LYCOS"));
    EXPECT_FALSE(engines().contains("Lycos "));
}

TEST_F(EnginesTest, DoubleClickAndDropOnEnginesToSubmitMoveTheSelection)
{
    makeForm(kCatalogue);
    // Showing the Engines page puts the lists on screen, so mouse events reach their viewports at
    // real positions.
    tabs()->setCurrentWidget(ui("enginesPage"));

    // The double click's first click selects the entry under the mouse.
    QTest::mouseDClick(availableList()->viewport(), Qt::LeftButton, {}, centreOf(availableList(), 1));
    // Rows follow catalogue order, so row 1 is "Excite".
    expectChosen({"Excite"});

    select(availableList(), {"Alta Vista", "Excite"});
    // The drop point is near the top of the chosen list, and the whole Available selection is
    // added, not only the row under the mouse.
    EXPECT_TRUE(dragOnto(chosenList(), availableList(), {5, 5}, true));
    expectChosen({"Alta Vista", "Excite"});
}

TEST_F(EnginesTest, SelectionCountShowsSelectedOfAll)
{
    makeForm(kCatalogue);
    tabs()->setCurrentWidget(ui("enginesPage"));
    // Row 0, then row 3 with Ctrl held, selects two of the five catalogue entries.
    QTest::mouseClick(availableList()->viewport(), Qt::LeftButton, {}, centreOf(availableList(), 0));
    QTest::mouseClick(availableList()->viewport(), Qt::LeftButton, Qt::ControlModifier, centreOf(availableList(), 3));
    EXPECT_EQ(ui<QLabel>("availableCaption")->text(), "2 of 5 items are selected");
}

TEST_F(EnginesTest, SelectAllCopiesDuplicatesAndSwitchesToSubmitWithoutTabChange)
{
    // "Yahoo" is both in the catalogue and in the custom file, and Select All keeps both copies,
    // giving four entries.
    makeForm({"Excite", "Yahoo"}, {"Yahoo", "Zeal"});
    tabs()->setCurrentWidget(ui("enginesPage"));
    // The user's tab change would copy this address into the site box.
    site().setFullUrl("http://example.com");
    button("selectAllButton")->click();

    expectChosen({"Excite", "Yahoo", "Yahoo", "Zeal"});
    // Select All makes the Submit tab current, yet the site box stays empty, so the switch does
    // not run the handling of a user's tab change.
    EXPECT_EQ(tabs()->currentWidget(), ui("submitPage"));
    EXPECT_EQ(queueCount(), 4);
    // The queue refresh gives the caption a trailing colon, unlike the untouched "Engines to
    // Submit".
    EXPECT_EQ(queueCaption(), "Engines to Submit:");
    EXPECT_EQ(siteBox()->currentText(), "");
}

TEST_F(EnginesTest, MajorEnginesAfterSelectAllLeavesTheNineSortedOnTheEnginesTab)
{
    makeForm(kCatalogue);
    button("selectAllButton")->click();
    // Returns to the Engines tab by program, so the check after Major Engines shows that it leaves
    // the current tab unchanged.
    form->switchTabByProgram(ui("enginesPage"));
    button("majorEnginesButton")->click();

    // The nine major engines replace the Select All result in sorted order and include names
    // absent from kCatalogue, so this list does not come from the catalogue.
    expectChosen(
        {"Alta Vista", "AOL NetFind", "Excite", "HotBot", "Infoseek", "Lycos", "Morvex Search", "Webcrawler", "Yahoo"});
    // Unlike Select All, Major Engines keeps the Engines tab current, while the Submit counter is
    // still refreshed to nine.
    EXPECT_EQ(tabs()->currentWidget(), ui("enginesPage"));
    EXPECT_EQ(queueCount(), 9);
    EXPECT_EQ(queueCaption(), "Engines to Submit:");

    button("clearChosenButton")->click();
    expectChosen({});
}

TEST_F(EnginesTest, DoubleClickOnEnginesToSubmitRemovesTheEntry)
{
    makeForm(kCatalogue);
    tabs()->setCurrentWidget(ui("enginesPage"));
    // On an empty list only the label changes.
    QTest::mouseDClick(chosenList()->viewport(), Qt::LeftButton, {}, {5, 5});
    expectChosen({});

    button("selectAllButton")->click();
    form->switchTabByProgram(ui("enginesPage"));
    // After Select All the chosen list holds the five catalogue entries; row 1 is "Excite", so
    // double clicking it leaves four.
    QTest::mouseDClick(chosenList()->viewport(), Qt::LeftButton, {}, centreOf(chosenList(), 1));
    expectChosen({"Alta Vista", "Lycos", "lycos", "Yahoo"});
    // No row stays selected after the removal.
    EXPECT_TRUE(chosenList()->selectedRows().isEmpty());
}

// Dragging an engine back onto Available Engines: the entry that took its
// place is selected, or the new last one.
TEST_F(EnginesTest, DragBackRemovesTheSelectedEngineAndSelectsTheNext)
{
    struct Case {
        QStringList chosen;
        int selectedRow; // -1: none
        QStringList left;
        QStringList selectedAfter;
    };
    // Removing row 1 of three lets "Yahoo" take its place and be selected; removing the last row
    // selects the new last, "Lycos"; removing the only entry leaves nothing selected; with no
    // current row nothing is removed.
    const Case cases[] = {
        {{"Excite", "Lycos", "Yahoo"}, 1, {"Excite", "Yahoo"}, {"Yahoo"}},
        {{"Excite", "Lycos", "Yahoo"}, 2, {"Excite", "Lycos"}, {"Lycos"}},
        {{"Excite"}, 0, {}, {}},
        {{"Excite", "Lycos"}, -1, {"Excite", "Lycos"}, {}},
    };
    makeForm(kCatalogue);
    tabs()->setCurrentWidget(ui("enginesPage"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.selectedRow);
        // Resetting the chosen list for each case keeps one case from carrying into the next.
        engines().setChosen(c.chosen);
        // Shows whether the drop wrote the caption afresh.
        chosenCaption()->setText("stale");
        if (c.selectedRow >= 0)
            chosenList()->setCurrentRow(c.selectedRow);
        // The drop lands on Available row 0, but Available keeps the full catalogue in every case,
        // because dragging back only removes from the chosen list.
        EXPECT_TRUE(dragOnto(availableList(), chosenList(), centreOf(availableList(), 0), true));
        expectChosen(c.left);
        EXPECT_EQ(selectedTexts(chosenList()), c.selectedAfter);
        EXPECT_EQ(availableList()->items(), kCatalogue);
    }
}

TEST_F(EnginesTest, DropOnTheListItStartedFromIsRefused)
{
    makeForm(kCatalogue);
    tabs()->setCurrentWidget(ui("enginesPage"));
    engines().setChosen({"Excite", "Lycos"});
    chosenList()->setCurrentRow(0);
    select(availableList(), {"Yahoo"});
    const QString caption = chosenCaption()->text();
    // Counts chosenChanged emissions; a refused drop must emit none.
    QSignalSpy chosenChanges(&engines(), &EngineSelection::chosenChanged);

    // Both drags onto their own list are refused at enter, and the drops that follow change
    // neither list nor the caption.
    EXPECT_FALSE(dragOnto(chosenList(), chosenList(), centreOf(chosenList(), 1), true));
    EXPECT_FALSE(dragOnto(availableList(), availableList(), centreOf(availableList(), 1), true));
    EXPECT_EQ(engines().chosen(), (QStringList{"Excite", "Lycos"}));
    EXPECT_EQ(chosenList()->items(), (QStringList{"Excite", "Lycos"}));
    EXPECT_EQ(chosenChanges.count(), 0);
    EXPECT_EQ(chosenCaption()->text(), caption);
}

TEST_F(EnginesTest, DragFromEnginesToSubmitFramesTheAvailableEntryUnderTheMouse)
{
    makeForm(kCatalogue);
    tabs()->setCurrentWidget(ui("enginesPage"));
    engines().setChosen({"Excite"});
    // The frame is a child of the Available viewport, found by its object name.
    auto* frame = availableList()->viewport()->findChild<QWidget*>("dropFocusFrame");
    ASSERT_NE(frame, nullptr);

    // Without a drop only the enter is sent: the frame covers row 3's rectangle, and no row
    // becomes selected.
    EXPECT_TRUE(dragOnto(availableList(), chosenList(), centreOf(availableList(), 3), false));
    EXPECT_TRUE(frame->isVisible());
    EXPECT_EQ(frame->geometry(), availableList()->rowRect(3));
    EXPECT_TRUE(availableList()->selectedRows().isEmpty());

    // A leave event hides the frame again.
    QDragLeaveEvent leave;
    QCoreApplication::sendEvent(availableList()->viewport(), &leave);
    EXPECT_FALSE(frame->isVisible());

    // A drag from Available Engines over Engines to Submit draws no frame.
    EXPECT_TRUE(dragOnto(chosenList(), availableList(), centreOf(chosenList(), 0), false));
    EXPECT_FALSE(frame->isVisible());
}

// A drag begins only when the mouse moves with the button held, and only
// from a list that holds entries.
TEST_F(EnginesTest, DragStartsOnMovementFromANonEmptyList)
{
    makeForm(kCatalogue);
    tabs()->setCurrentWidget(ui("enginesPage"));
    // Counts QDrag objects parented to the list; a started drag adds one.
    auto drags = [](SortedListWidget* l) { return l->findChildren<QDrag*>().size(); };
    // Three times the platform's start-drag distance, straight down, is well past the threshold.
    const QPoint far(0, 3 * QApplication::startDragDistance());
    SortedListWidget* available = availableList();
    SortedListWidget* chosen = chosenList();

    // A click selects and starts nothing.
    QTest::mouseClick(available->viewport(), Qt::LeftButton, {}, centreOf(available, 2));
    // Row 2 in catalogue order is "Lycos".
    EXPECT_EQ(selectedTexts(available), QStringList{"Lycos"});
    EXPECT_EQ(drags(available), 0);

    QTest::mousePress(available->viewport(), Qt::LeftButton, {}, centreOf(available, 0));
    EXPECT_EQ(drags(available), 0);
    // Only moving past the threshold with the button held creates the drag.
    QTest::mouseMove(available->viewport(), centreOf(available, 0) + far);
    EXPECT_EQ(drags(available), 1);
    QTest::mouseRelease(available->viewport(), Qt::LeftButton, {}, centreOf(available, 0) + far);

    // The chosen list is empty here, so the same press, move and release start no drag.
    QTest::mousePress(chosen->viewport(), Qt::LeftButton, {}, {5, 5});
    QTest::mouseMove(chosen->viewport(), QPoint(5, 5) + far);
    QTest::mouseRelease(chosen->viewport(), Qt::LeftButton, {}, QPoint(5, 5) + far);
    EXPECT_EQ(drags(chosen), 0);
}

TEST_F(EnginesTest, SaveAndLoadAreRefusedWithTheirMessages)
{
    makeForm(kCatalogue);
    // With nothing chosen and no saved list file, each button only shows its message, in click
    // order.
    button("saveEngineListButton")->click();
    button("loadEngineListButton")->click();
    EXPECT_EQ(services.texts(),
        (QStringList{"You must select engines and move them to the engines to submit list before saving.  Whichever "
                     "engines are in the Engines to Submit list will be saved.",
            "You cannot load an Engine List until you save one."}));

    services.messages.clear();
    // Once a saved engine list exists and Major Engines has filled the chosen list, neither button
    // shows a message.
    dir.writeLines("sites/englist.mvz", {"Mine"});
    button("majorEnginesButton")->click();
    button("saveEngineListButton")->click();
    button("loadEngineListButton")->click();
    EXPECT_TRUE(services.messages.empty());
}

// ---- Sites to Submit ----

TEST_F(EnginesTest, EnteringTheSubmitTabListsTheSiteDataAddressOnce)
{
    struct Case {
        const char* address;
        QStringList listed;
    };
    const Case cases[] = {
        {"", {}},
        {"http://", {}},
        {"https://", {"https://"}},
        {"http://example.com", {"http://example.com"}},
    };
    makeForm(kCatalogue);
    auto* submitPage = find<SubmitPage>(window.get(), "submitPage");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.address);
        // Emptying the list before each case keeps the cases independent.
        sites().setSites({});
        site().setFullUrl(c.address);
        submitPage->onEntered();
        submitPage->onEntered();
        expectSites(c.listed);
    }
}

TEST_F(EnginesTest, FocusMovingIntoTheSubmitTabAddsTheAddress)
{
    makeForm(kCatalogue);
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form));
    ui<QComboBox>("schemeBox")->setCurrentText("https://");
    auto* address = ui<QLineEdit>("webPageEdit");
    address->setFocus();
    QTest::keyClicks(address, "Example.com");
    // The listed lower-case address differs only in letter case, so entering the tab still adds
    // the typed one beside it.
    sites().add("https://example.com");

    // Leaving the address field takes the full address; the tab switch moves
    // the focus onto the Submit page.
    tabs()->setCurrentWidget(ui("submitPage"));
    ASSERT_TRUE(ui("submitPage")->isAncestorOf(QApplication::focusWidget()));
    expectSites({"https://example.com", "https://Example.com"});
}

TEST_F(EnginesTest, AddTakesTheSiteBoxTextUnlessAlreadyListed)
{
    makeForm(kCatalogue);
    button("addSiteButton")->click(); // empty box text: nothing
    expectSites({});

    for (const char* text : {"http://b.com", "http://", "http://B.com", "http://b.com", "http://a.com"}) {
        siteBox()->setEditText(text);
        button("addSiteButton")->click();
    }
    expectSites({"http://", "http://a.com", "http://b.com", "http://B.com"});
    EXPECT_TRUE(sites().contains("http://B.com"));
    EXPECT_FALSE(sites().contains("HTTP://b.com"));
}

TEST_F(EnginesTest, RemoveNeedsASelection)
{
    makeForm(kCatalogue);
    button("removeSiteButton")->click();
    // With nothing selected, Remove shows one "Attention!" box and removes nothing.
    ASSERT_EQ(services.messages.size(), 1u);
    EXPECT_EQ(services.messages[0].kind, "box");
    EXPECT_EQ(services.messages[0].title, "Attention!");
    EXPECT_EQ(services.messages[0].text, "You must first select an entry.");

    sites().setSites({"http://a.com", "http://b.com", "http://c.com"});
    siteList()->setCurrentRow(1);
    button("removeSiteButton")->click();
    expectSites({"http://a.com", "http://c.com"});
    EXPECT_TRUE(siteList()->selectedRows().isEmpty());
    button("removeSiteButton")->click();
    EXPECT_EQ(services.messages.size(), 2u);
    expectSites({"http://a.com", "http://c.com"});
}

TEST_F(EnginesTest, SiteBoxTakesItsChoicesFromTheSavedAddressesOnEntering)
{
    makeForm(kCatalogue);
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form));
    tabs()->setCurrentWidget(ui("submitPage"));
    // Focus arriving in the site box from another control refills it.
    auto enterSiteBox = [&] {
        siteList()->setFocus();
        siteBox()->setFocus(Qt::TabFocusReason);
        ASSERT_EQ(QApplication::focusWidget(), siteBox());
    };
    siteBox()->setEditText("http://kept.com");
    enterSiteBox(); // no saved addresses: no choices
    EXPECT_EQ(siteBox()->count(), 0);

    // Choices come from the saved addresses file in file order, not sorted, and the text already
    // typed in the box is kept.
    dir.writeLines("sites/mvzurls.mvz", {"http://z.com", "http://a.com"});
    enterSiteBox();
    ASSERT_EQ(siteBox()->count(), 2);
    EXPECT_EQ(siteBox()->itemText(0), "http://z.com");
    EXPECT_EQ(siteBox()->itemText(1), "http://a.com");
    EXPECT_EQ(siteBox()->currentText(), "http://kept.com");
}

TEST_F(EnginesTest, BatchListsAreRefusedWithTheirMessages)
{
    makeForm(kCatalogue);
    // With no saved batch file and no sites listed, each button only shows its message.
    button("loadSiteListButton")->click();
    button("saveSiteListButton")->click();
    EXPECT_EQ(services.texts(),
        (QStringList{"You cannot load a batch list until you save one.",
            "Before saving a batch list, you must add items."}));

    services.messages.clear();
    // With a batch file present and one site listed, neither button shows a message.
    dir.writeLines("sites/mvzbatch.mvz", {"Mine"});
    sites().add("http://a.com");
    button("loadSiteListButton")->click();
    button("saveSiteListButton")->click();
    EXPECT_TRUE(services.messages.empty());
}

} // namespace
