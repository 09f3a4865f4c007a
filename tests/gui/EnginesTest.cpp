// The Engines tab and the Sites to Submit list, driven on the real main window.

#include "MainWindowFixture.h"
#include "gui/widgets/SortedListWidget.h"
#include "gui/widgets/SevenSegmentCounter.h"

#include <QComboBox>
#include <QDrag>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <gtest/gtest.h>

namespace {

QStringList selectedTexts(const SortedListWidget* list)
{
    QStringList out;
    for (int i = 0; i < list->count(); ++i)
        if (list->item(i)->isSelected())
            out << list->item(i)->text();
    return out;
}

QPoint centreOf(const SortedListWidget* list, int row)
{
    return list->visualItemRect(list->item(row)).center();
}

// A drag from `source` entering `target` at pos, then dropped there when
// `drop` is set; gives back whether the target accepted the entering drag.
bool dragOnto(SortedListWidget* target, SortedListWidget* source, QPoint pos, bool drop)
{
    QMimeData mime;
    mime.setData(QStringLiteral("application/x-morvex-engine-list"), source->objectName().toUtf8());
    QDragEnterEvent enter(pos, Qt::MoveAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(target->viewport(), &enter);
    if (drop) {
        QDropEvent dropEvent(QPointF(pos), Qt::MoveAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(target->viewport(), &dropEvent);
    }
    return enter.isAccepted();
}

class EnginesTest : public MainWindowFixture {
protected:
    void makeForm(const QStringList& catalogue, const QStringList& custom = {})
    {
        writeCatalogue({"Arts"}, catalogue);
        if (!custom.isEmpty())
            dir.writeLines("data/custeng.mvz", custom);
        form = &open();
        form->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form));
        ASSERT_TRUE(services.messages.empty()) << services.texts().join('\n').toStdString();
    }

    void select(SortedListWidget* list, const QStringList& texts)
    {
        list->clearSelection();
        for (int i = 0; i < list->count(); ++i)
            if (texts.contains(list->item(i)->text()))
                list->item(i)->setSelected(true);
    }

    // Engines to Submit, its copy on the Submit tab and the count label agree.
    void expectChosen(const QStringList& engines)
    {
        EXPECT_EQ(form->ListBox2->items(), engines);
        EXPECT_EQ(form->ListBox3->items(), engines);
        EXPECT_EQ(form->Label3->text(), QString::number(engines.size()) + " Engines to be submitted");
    }

    TForm1* form = nullptr;
};

const QStringList kCatalogue = {"Alta Vista", "Excite", "Lycos", "lycos", "Yahoo"};

TEST_F(EnginesTest, ControlsCarryTheirNamesCaptionsAndHints)
{
    makeForm(kCatalogue);
    struct Row {
        const char* name;
        const char* caption;
        const char* hint;
    };
    const Row rows[] = {
        {"TransparentButton4", "Save", "After you have selected engines you wish to submit to, move them to the Engines to submit list and click here to save that engine list for future use."},
        {"TransparentButton3", "Load", "Load an engine list you have preciously saved."},
        {"Button1", "Move Selected", "Moves selected Available engines to the Engines to submit window."},
        {"Button2", "Select All Engines", "Selects ALL available engines"},
        {"BitBtn5", "Major Engines", "Selects only major engines"},
        {"Button3", "Clear All", "Clears Engines to submit window."},
        {"siestosubmitaddb", "Add", nullptr},
        {"TransparentButton1", "Remove", nullptr},
        {"BitBtn9", "Load List", nullptr},
        {"BitBtn10", "Save List", nullptr},
    };
    for (const Row& r : rows) {
        auto* b = form->findChild<QPushButton*>(r.name);
        ASSERT_NE(b, nullptr) << r.name;
        EXPECT_EQ(b->text(), r.caption);
        if (r.hint)
            EXPECT_EQ(b->toolTip(), r.hint);
        EXPECT_FALSE(b->toolTip().isEmpty()) << r.name;
        EXPECT_GT(TForm1::helpTopicOf(b), 0) << r.name;
        EXPECT_FALSE(b->accessibleName().isEmpty()) << r.name;
    }
    // Save, Load, Move Selected, Select All Engines, Major Engines, Clear All, left to right.
    std::vector<QPushButton*> inRow;
    for (auto* b : form->enginesButtonRow->findChildren<QPushButton*>())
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
    form->Button1->click();
    expectChosen({});

    select(form->ListBox1, {"Lycos"});
    form->Button1->click();
    select(form->ListBox1, {"Lycos", "lycos", "Yahoo"});
    form->Button1->click();
    expectChosen({"Lycos", "lycos", "Yahoo"});
    // The Available selection stays; the Submit tab is left alone.
    EXPECT_EQ(selectedTexts(form->ListBox1), (QStringList{"Lycos", "lycos", "Yahoo"}));
    EXPECT_EQ(form->ledn1->value(), 0);
    EXPECT_EQ(form->Label2->text(), "Engines to Submit");
    EXPECT_EQ(form->PageControl1->currentWidget(), form->TabSheet1);

    EXPECT_TRUE(form->EngineSelected("Lycos"));
    EXPECT_TRUE(form->EngineSelected("lycos"));
    EXPECT_FALSE(form->EngineSelected("LYCOS"));
    EXPECT_FALSE(form->EngineSelected("Lycos "));
}

TEST_F(EnginesTest, DoubleClickAndDropOnEnginesToSubmitMoveTheSelection)
{
    makeForm(kCatalogue);
    form->PageControl1->setCurrentWidget(form->TabSheet2);

    // The double click's first click selects the entry under the mouse.
    QTest::mouseDClick(form->ListBox1->viewport(), Qt::LeftButton, {}, centreOf(form->ListBox1, 1));
    expectChosen({"Excite"});

    select(form->ListBox1, {"Alta Vista", "Excite"});
    EXPECT_TRUE(dragOnto(form->ListBox2, form->ListBox1, {5, 5}, true));
    expectChosen({"Alta Vista", "Excite"});
}

TEST_F(EnginesTest, SelectionCountShowsSelectedOfAll)
{
    makeForm(kCatalogue);
    form->PageControl1->setCurrentWidget(form->TabSheet2);
    QTest::mouseClick(form->ListBox1->viewport(), Qt::LeftButton, {}, centreOf(form->ListBox1, 0));
    QTest::mouseClick(form->ListBox1->viewport(), Qt::LeftButton, Qt::ControlModifier, centreOf(form->ListBox1, 3));
    EXPECT_EQ(form->label1->text(), "2 of 5 items are selected");
}

TEST_F(EnginesTest, SelectAllCopiesDuplicatesAndSwitchesToSubmitWithoutTabChange)
{
    makeForm({"Excite", "Yahoo"}, {"Yahoo", "Zeal"});
    form->PageControl1->setCurrentWidget(form->TabSheet2);
    // The user's tab change would copy this address into the site box.
    form->url->setText("http://example.com");
    form->Button2->click();

    expectChosen({"Excite", "Yahoo", "Yahoo", "Zeal"});
    EXPECT_EQ(form->PageControl1->currentWidget(), form->TabSheet3);
    EXPECT_EQ(form->ledn1->value(), 4);
    EXPECT_EQ(form->Label2->text(), "Engines to Submit:");
    EXPECT_EQ(form->sitestosubmitcb->currentText(), "");
}

TEST_F(EnginesTest, MajorEnginesAfterSelectAllLeavesTheNineSortedOnTheEnginesTab)
{
    makeForm(kCatalogue);
    form->Button2->click();
    form->switchTabByProgram(form->TabSheet2);
    form->BitBtn5->click();

    expectChosen({"Alta Vista", "AOL NetFind", "Excite", "HotBot", "Infoseek", "Lycos", "Morvex Search",
        "Webcrawler", "Yahoo"});
    EXPECT_EQ(form->PageControl1->currentWidget(), form->TabSheet2);
    EXPECT_EQ(form->ledn1->value(), 9);
    EXPECT_EQ(form->Label2->text(), "Engines to Submit:");

    form->Button3->click();
    expectChosen({});
}

TEST_F(EnginesTest, DoubleClickOnEnginesToSubmitRemovesTheEntry)
{
    makeForm(kCatalogue);
    form->PageControl1->setCurrentWidget(form->TabSheet2);
    // On an empty list only the label changes.
    QTest::mouseDClick(form->ListBox2->viewport(), Qt::LeftButton, {}, {5, 5});
    expectChosen({});

    form->Button2->click();
    form->switchTabByProgram(form->TabSheet2);
    QTest::mouseDClick(form->ListBox2->viewport(), Qt::LeftButton, {}, centreOf(form->ListBox2, 1));
    expectChosen({"Alta Vista", "Lycos", "lycos", "Yahoo"});
    EXPECT_TRUE(form->ListBox2->selectedItems().isEmpty());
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
    const Case cases[] = {
        {{"Excite", "Lycos", "Yahoo"}, 1, {"Excite", "Yahoo"}, {"Yahoo"}},
        {{"Excite", "Lycos", "Yahoo"}, 2, {"Excite", "Lycos"}, {"Lycos"}},
        {{"Excite"}, 0, {}, {}},
        {{"Excite", "Lycos"}, -1, {"Excite", "Lycos"}, {}},
    };
    makeForm(kCatalogue);
    form->PageControl1->setCurrentWidget(form->TabSheet2);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.selectedRow);
        form->ListBox2->setItems(c.chosen);
        form->Label3->setText("stale");
        if (c.selectedRow >= 0)
            form->ListBox2->setCurrentRow(c.selectedRow);
        EXPECT_TRUE(dragOnto(form->ListBox1, form->ListBox2, centreOf(form->ListBox1, 0), true));
        expectChosen(c.left);
        EXPECT_EQ(selectedTexts(form->ListBox2), c.selectedAfter);
        EXPECT_EQ(form->ListBox1->items(), kCatalogue);
    }
}

TEST_F(EnginesTest, DropOnTheListItStartedFromIsRefused)
{
    makeForm(kCatalogue);
    form->PageControl1->setCurrentWidget(form->TabSheet2);
    form->ListBox2->setItems({"Excite", "Lycos"});
    form->ListBox2->setCurrentRow(0);
    select(form->ListBox1, {"Yahoo"});

    EXPECT_FALSE(dragOnto(form->ListBox2, form->ListBox2, centreOf(form->ListBox2, 1), true));
    EXPECT_FALSE(dragOnto(form->ListBox1, form->ListBox1, centreOf(form->ListBox1, 1), true));
    EXPECT_EQ(form->ListBox2->items(), (QStringList{"Excite", "Lycos"}));
    EXPECT_EQ(form->Label3->text(), "Engines to Submit");
}

TEST_F(EnginesTest, DragFromEnginesToSubmitFramesTheAvailableEntryUnderTheMouse)
{
    makeForm(kCatalogue);
    form->PageControl1->setCurrentWidget(form->TabSheet2);
    form->ListBox2->setItems({"Excite"});
    auto* frame = form->ListBox1->viewport()->findChild<QWidget*>("dropFocusFrame");
    ASSERT_NE(frame, nullptr);

    EXPECT_TRUE(dragOnto(form->ListBox1, form->ListBox2, centreOf(form->ListBox1, 3), false));
    EXPECT_TRUE(frame->isVisible());
    EXPECT_EQ(frame->geometry(), form->ListBox1->visualItemRect(form->ListBox1->item(3)));
    EXPECT_TRUE(form->ListBox1->selectedItems().isEmpty());

    QDragLeaveEvent leave;
    QCoreApplication::sendEvent(form->ListBox1->viewport(), &leave);
    EXPECT_FALSE(frame->isVisible());

    // A drag from Available Engines over Engines to Submit draws no frame.
    EXPECT_TRUE(dragOnto(form->ListBox2, form->ListBox1, centreOf(form->ListBox2, 0), false));
    EXPECT_FALSE(frame->isVisible());
}

// A drag begins only when the mouse moves with the button held, and only
// from a list that holds entries.
TEST_F(EnginesTest, DragStartsOnMovementFromANonEmptyList)
{
    makeForm(kCatalogue);
    form->PageControl1->setCurrentWidget(form->TabSheet2);
    auto drags = [](SortedListWidget* l) { return l->findChildren<QDrag*>().size(); };
    const QPoint far(0, 3 * QApplication::startDragDistance());

    // A click selects and starts nothing.
    QTest::mouseClick(form->ListBox1->viewport(), Qt::LeftButton, {}, centreOf(form->ListBox1, 2));
    EXPECT_EQ(selectedTexts(form->ListBox1), QStringList{"Lycos"});
    EXPECT_EQ(drags(form->ListBox1), 0);

    QTest::mousePress(form->ListBox1->viewport(), Qt::LeftButton, {}, centreOf(form->ListBox1, 0));
    EXPECT_EQ(drags(form->ListBox1), 0);
    QTest::mouseMove(form->ListBox1->viewport(), centreOf(form->ListBox1, 0) + far);
    EXPECT_EQ(drags(form->ListBox1), 1);
    QTest::mouseRelease(form->ListBox1->viewport(), Qt::LeftButton, {}, centreOf(form->ListBox1, 0) + far);

    QTest::mousePress(form->ListBox2->viewport(), Qt::LeftButton, {}, {5, 5});
    QTest::mouseMove(form->ListBox2->viewport(), QPoint(5, 5) + far);
    QTest::mouseRelease(form->ListBox2->viewport(), Qt::LeftButton, {}, QPoint(5, 5) + far);
    EXPECT_EQ(drags(form->ListBox2), 0);
}

TEST_F(EnginesTest, SaveAndLoadAreRefusedWithTheirMessages)
{
    makeForm(kCatalogue);
    form->TransparentButton4->click();
    form->TransparentButton3->click();
    EXPECT_EQ(services.texts(),
        (QStringList{"You must select engines and move them to the engines to submit list before saving.  Whichever "
                     "engines are in the Engines to Submit list will be saved.",
            "You cannot load an Engine List until you save one."}));

    services.messages.clear();
    dir.writeLines("sites/englist.mvz", {"Mine"});
    form->BitBtn5->click();
    form->TransparentButton4->click();
    form->TransparentButton3->click();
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
    for (const Case& c : cases) {
        SCOPED_TRACE(c.address);
        form->ListBox4->clear();
        form->url->setText(c.address);
        form->TabSheet3Enter();
        form->TabSheet3Enter();
        EXPECT_EQ(form->ListBox4->items(), c.listed);
    }
}

TEST_F(EnginesTest, FocusMovingIntoTheSubmitTabAddsTheAddress)
{
    makeForm(kCatalogue);
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form));
    form->url1->setEditText("https://");
    form->url2->setFocus();
    QTest::keyClicks(form->url2, "Example.com");
    form->ListBox4->add("https://example.com");

    // Leaving the address field takes the full address; the tab switch moves
    // the focus onto the Submit page.
    form->PageControl1->setCurrentWidget(form->TabSheet3);
    ASSERT_TRUE(form->TabSheet3->isAncestorOf(QApplication::focusWidget()));
    EXPECT_EQ(form->ListBox4->items(), (QStringList{"https://example.com", "https://Example.com"}));
}

TEST_F(EnginesTest, AddTakesTheSiteBoxTextUnlessAlreadyListed)
{
    makeForm(kCatalogue);
    form->siestosubmitaddb->click(); // empty box text: nothing
    EXPECT_EQ(form->ListBox4->count(), 0);

    for (const char* text : {"http://b.com", "http://", "http://B.com", "http://b.com", "http://a.com"}) {
        form->sitestosubmitcb->setEditText(text);
        form->siestosubmitaddb->click();
    }
    EXPECT_EQ(form->ListBox4->items(), (QStringList{"http://", "http://a.com", "http://b.com", "http://B.com"}));
    EXPECT_TRUE(form->SiteListed("http://B.com"));
    EXPECT_FALSE(form->SiteListed("HTTP://b.com"));
}

TEST_F(EnginesTest, RemoveNeedsASelection)
{
    makeForm(kCatalogue);
    form->TransparentButton1->click();
    ASSERT_EQ(services.messages.size(), 1u);
    EXPECT_EQ(services.messages[0].kind, "box");
    EXPECT_EQ(services.messages[0].title, "Attention!");
    EXPECT_EQ(services.messages[0].text, "You must first select an entry.");

    form->ListBox4->setItems({"http://a.com", "http://b.com", "http://c.com"});
    form->ListBox4->setCurrentRow(1);
    form->TransparentButton1->click();
    EXPECT_EQ(form->ListBox4->items(), (QStringList{"http://a.com", "http://c.com"}));
    EXPECT_TRUE(form->ListBox4->selectedItems().isEmpty());
    form->TransparentButton1->click();
    EXPECT_EQ(services.messages.size(), 2u);
    EXPECT_EQ(form->ListBox4->count(), 2);
}

TEST_F(EnginesTest, SiteBoxTakesItsChoicesFromTheSavedAddressesOnEntering)
{
    makeForm(kCatalogue);
    form->sitestosubmitcb->setEditText("http://kept.com");
    form->sitestosubmitcbEnter(); // no saved addresses: no choices
    EXPECT_EQ(form->sitestosubmitcb->count(), 0);

    dir.writeLines("sites/mvzurls.mvz", {"http://z.com", "http://a.com"});
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form));
    form->PageControl1->setCurrentWidget(form->TabSheet3);
    form->ListBox4->setFocus();
    form->sitestosubmitcb->setFocus(Qt::TabFocusReason);
    ASSERT_EQ(form->sitestosubmitcb->count(), 2);
    EXPECT_EQ(form->sitestosubmitcb->itemText(0), "http://z.com");
    EXPECT_EQ(form->sitestosubmitcb->itemText(1), "http://a.com");
    EXPECT_EQ(form->sitestosubmitcb->currentText(), "http://kept.com");
}

TEST_F(EnginesTest, BatchListsAreRefusedWithTheirMessages)
{
    makeForm(kCatalogue);
    form->BitBtn9->click();
    form->BitBtn10->click();
    EXPECT_EQ(services.texts(),
        (QStringList{"You cannot load a batch list until you save one.", "Before saving a batch list, you must add items."}));

    services.messages.clear();
    dir.writeLines("sites/mvzbatch.mvz", {"Mine"});
    form->ListBox4->add("http://a.com");
    form->BitBtn9->click();
    form->BitBtn10->click();
    EXPECT_TRUE(services.messages.empty());
}

} // namespace
