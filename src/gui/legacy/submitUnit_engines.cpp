// The Engines tab: picking the engines a run submits to, by button, double
// click and drag and drop, and the run queue on the Submit tab that mirrors
// the choice.

#include "gui/widgets/FormHelpers.h"
#include "gui/Guarded.h"
#include "gui/widgets/SortedListWidget.h"
#include "gui/widgets/SevenSegmentCounter.h"
#include "gui/dialogs/legacy_loadeng.h"
#include "gui/dialogs/legacy_saveeng.h"
#include "gui/legacy/submitUnit.h"

#include <QApplication>
#include <QDrag>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <algorithm>

using FormHelpers::named;

namespace {

// A drag between the two engine lists carries the objectName of the list it
// started from, so a drop knows where it came from.
const QString kEngineDragType = QStringLiteral("application/x-morvex-engine-list");

// The fixed set that the Major Engines button puts into Engines to Submit, replacing what it held;
// these names are used as they stand and need not appear in the Available list.
const QStringList kMajorEngines = {
    QStringLiteral("AOL NetFind"), QStringLiteral("Excite"), QStringLiteral("HotBot"),
    QStringLiteral("Infoseek"), QStringLiteral("Lycos"), QStringLiteral("Morvex Search"),
    QStringLiteral("Webcrawler"), QStringLiteral("Alta Vista"), QStringLiteral("Yahoo"),
};

// The dotted frame drawn over an Available Engines entry while a drag from
// Engines to Submit passes over it. It lies over the list's viewport and lets
// every mouse and drag event through.
class DropFocusFrame : public QWidget {
public:
    // Starts hidden until showDropFrame gives it one row's geometry. Being transparent for mouse
    // events, it never takes a press, move or drop from the viewport beneath it, so the list's
    // event filter still receives them.
    explicit DropFocusFrame(QWidget* parent)
        : QWidget(parent)
    {
        setObjectName(QStringLiteral("dropFocusFrame"));
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_NoSystemBackground);
        hide();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        QPen pen(palette().color(QPalette::Text), 1, Qt::DotLine);
        p.setPen(pen);
        // The rect is shrunk by one pixel on the right and bottom so the one-pixel dotted pen
        // stays inside the widget on all four sides.
        p.drawRect(rect().adjusted(0, 0, -1, -1));
    }
};

// The list component's delete-selected operation: the selected entries go;
// a list that allows one selection then selects the entry that took the
// place of the deleted one, or the last entry when it was the last.
void deleteSelected(SortedListWidget* list)
{
    const QList<QListWidgetItem*> selected = list->selectedItems();
    if (selected.isEmpty())
        return;
    // Starts past the end and falls to the lowest selected row, the place the next selection is
    // taken from.
    int position = list->count();
    for (QListWidgetItem* item : selected)
        position = std::min(position, list->row(item));
    // Each row is looked up again just before removal, because earlier removals shift the rows
    // below them.
    for (QListWidgetItem* item : selected)
        delete list->takeItem(list->row(item));
    list->clearSelection();
    // Example: rows 2 and 4 of six are selected, so position is 2; four entries remain and row
    // min(2, 3) = 2, the entry that was row 3, is selected. Deleting row 5 of six gives min(5, 4)
    // = 4, the new last entry.
    if (list->selectionMode() == QAbstractItemView::SingleSelection && list->count() > 0)
        list->setCurrentRow(std::min(position, list->count() - 1));
}

// The filter is installed on the viewports, whose parent is the list; for any other object, or a
// parent that is not a SortedListWidget, this gives null and the filter leaves the event alone.
SortedListWidget* listOfViewport(QObject* viewport)
{
    return qobject_cast<SortedListWidget*>(viewport->parent());
}

} // namespace

// Turns the mouse and drag events of the two engine lists' viewports into the
// window's handlers.
class EngineListEvents : public QObject {
public:
    explicit EngineListEvents(TForm1* form)
        : QObject(form)
        , m_form(form)
    {
    }

    // Returning false lets the viewport handle the event as usual; returning true keeps it from
    // the list, so every drag and drop on these viewports is handled only here.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        SortedListWidget* list = listOfViewport(watched);
        if (!list)
            return false;
        switch (event->type()) {
        case QEvent::MouseButtonPress: {
            const auto* e = static_cast<QMouseEvent*>(event);
            // Only a left press arms a drag; the event still goes on to the list, which selects
            // the entry under the mouse before any drag can start.
            if (e->button() == Qt::LeftButton)
                guarded(m_form, [&] { m_form->ListBoxMouseDown(list, e->position().toPoint()); });
            return false;
        }
        case QEvent::MouseMove: {
            const auto* e = static_cast<QMouseEvent*>(event);
            // A move starts a drag only while the left button is held after a press armed on this
            // same list.
            if (m_form->m_dragFrom != list || !(e->buttons() & Qt::LeftButton))
                return false;
            // Example: with a start distance of 10, a move of 4 right and 5 down (Manhattan length
            // 9) is still a click, and one more pixel starts the drag; the move that starts it is
            // kept from the list.
            if ((e->position().toPoint() - m_form->m_dragPressPos).manhattanLength()
                < QApplication::startDragDistance())
                return false;
            guarded(m_form, [&] { m_form->startEngineDrag(list); });
            return true;
        }
        case QEvent::MouseButtonRelease:
            // Disarms the drag so later moves cannot start one from an old press.
            m_form->m_dragFrom = nullptr;
            return false;
        case QEvent::MouseButtonDblClick:
            return doubleClick(watched, list, event);
        case QEvent::DragEnter:
        case QEvent::DragMove: {
            auto* e = static_cast<QDragMoveEvent*>(event);
            bool accept = false;
            // Accepted only when the data names one of the two lists and ListBoxDragOver agrees,
            // which it does only when source and target differ; data from anywhere else is
            // refused.
            if (SortedListWidget* source = sourceOf(e))
                guarded(m_form, [&] { accept = m_form->ListBoxDragOver(list, source, e->position().toPoint()); });
            if (accept)
                e->acceptProposedAction();
            else
                e->ignore();
            return true;
        }
        case QEvent::DragLeave:
            // Hides the dotted frame so it does not stay over the last row passed.
            m_form->showDropFrame(-1);
            return true;
        case QEvent::Drop: {
            auto* e = static_cast<QDropEvent*>(event);
            m_form->showDropFrame(-1);
            SortedListWidget* source = sourceOf(e);
            // A drop from no known list, or back onto its own list, is refused; a drop between the
            // lists is accepted before the window adds or removes entries.
            if (!source || source == list) {
                e->ignore();
                return true;
            }
            e->acceptProposedAction();
            guarded(m_form, [&] { m_form->ListBoxDragDrop(list, source); });
            return true;
        }
        default:
            return false;
        }
    }

private:
    // Reads the source list's objectName from the drag data and matches it against the two engine
    // lists; data without the engine format, or a name that matches neither, gives null.
    SortedListWidget* sourceOf(const QDropEvent* e) const
    {
        const QMimeData* data = e->mimeData();
        if (!data || !data->hasFormat(kEngineDragType))
            return nullptr;
        const QString name = QString::fromUtf8(data->data(kEngineDragType));
        for (SortedListWidget* l : {m_form->ListBox1, m_form->ListBox2})
            if (l->objectName() == name)
                return l;
        return nullptr;
    }

    // The list handles the double click first (its first click has selected
    // the entry under the mouse); the window's handler runs after that.
    bool doubleClick(QObject* viewport, SortedListWidget* list, QEvent* event)
    {
        // sendEvent passes this same event back through the filter; the flag makes that inner pass
        // return false so the list itself handles it, and the outer pass returns true so the list
        // does not get it twice.
        if (m_passingOn)
            return false;
        m_passingOn = true;
        QCoreApplication::sendEvent(viewport, event);
        m_passingOn = false;
        if (list == m_form->ListBox1)
            guarded(m_form, [this] { m_form->ListBox1DblClick(); });
        else
            guarded(m_form, [this] { m_form->ListBox2DblClick(); });
        return true;
    }

    // The window whose drag state and handlers the filter drives; it is also the filter's parent,
    // so the filter is deleted with it.
    TForm1* m_form;
    // True only while a double click is being sent on to the list.
    bool m_passingOn = false;
};

// The holder must already have a layout, since the button is appended to it, so buttons appear in
// the order added. A click calls the given member handler on this window through guarded.
QPushButton* TForm1::addButton(QWidget* holder, const char* objectName, const QString& caption, const QString& hint,
    const QString& accessibleName, int helpTopic, void (TForm1::*handler)())
{
    auto* b = named(new QPushButton(caption, holder), objectName, accessibleName);
    b->setToolTip(hint);
    setHelpTopic(b, helpTopic);
    holder->layout()->addWidget(b);
    connect(b, &QPushButton::clicked, this, [this, handler] { guarded(this, [&] { (this->*handler)(); }); });
    return b;
}

void TForm1::buildEngineButtons()
{
    QWidget* row = enginesButtonRow;
    // The six buttons go into the row in this order: Save, Load, Move Selected, Select All
    // Engines, Major Engines, Clear All.
    TransparentButton4 = addButton(row, "TransparentButton4", QStringLiteral("Save"),
        QStringLiteral("After you have selected engines you wish to submit to, move them to the Engines to submit list and click here to save that engine list for future use."),
        QStringLiteral("Save engine list"), 2000, &TForm1::TransparentButton4Click);
    TransparentButton3 = addButton(row, "TransparentButton3", QStringLiteral("Load"),
        QStringLiteral("Load an engine list you have preciously saved."), QStringLiteral("Load engine list"), 2000,
        &TForm1::TransparentButton3Click);
    Button1 = addButton(row, "Button1", QStringLiteral("Move Selected"),
        QStringLiteral("Moves selected Available engines to the Engines to submit window."),
        QStringLiteral("Move selected engines"), 2000, &TForm1::Button1Click);
    Button2 = addButton(row, "Button2", QStringLiteral("Select All Engines"),
        QStringLiteral("Selects ALL available engines"), QStringLiteral("Select all engines"), 2000,
        &TForm1::Button2Click);
    BitBtn5 = addButton(row, "BitBtn5", QStringLiteral("Major Engines"), QStringLiteral("Selects only major engines"),
        QStringLiteral("Select major engines"), 2000, &TForm1::BitBtn5Click);
    Button3 = addButton(row, "Button3", QStringLiteral("Clear All"), QStringLiteral("Clears Engines to submit window."),
        QStringLiteral("Clear engines to submit"), 2000, &TForm1::Button3Click);
    // Only the Available list's selection drives a label; changes to Engines to Submit reach the
    // queue through refreshEngineQueue instead.
    connect(ListBox1, &QListWidget::itemSelectionChanged, this, [this] { guarded(this, [this] { ListBox1Click(); }); });

    // One filter serves both viewports and, parented to the window, is deleted with it. Drops are
    // enabled on each list and on its viewport, where the filter watches.
    auto* events = new EngineListEvents(this);
    for (SortedListWidget* list : {ListBox1, ListBox2}) {
        list->setAcceptDrops(true);
        list->viewport()->setAcceptDrops(true);
        list->viewport()->installEventFilter(events);
    }
    // Child of the Available list's viewport, so visualItemRect coordinates place it over a row
    // directly; it is created last, and showDropFrame does nothing before it exists.
    m_dropFrame = new DropFocusFrame(ListBox1->viewport());
}

// Linear scan by exact, case-sensitive text, used to keep duplicates out of Engines to Submit.
bool TForm1::EngineSelected(const QString& engine) const
{
    for (int i = 0; i < ListBox2->count(); ++i)
        if (ListBox2->item(i)->text() == engine)
            return true;
    return false;
}

// Run after every change to Engines to Submit: the Submit tab's queue becomes a copy of it and
// Label3 shows its size, for example "3 Engines to be submitted".
void TForm1::refreshEngineQueue()
{
    ListBox3->setItems(ListBox2->items());
    Label3->setText(QString::number(ListBox2->count()) + QStringLiteral(" Engines to be submitted"));
}

void TForm1::Button1Click()
{
    // Entries already chosen are skipped; because the check reads the target list after each add,
    // no engine is added twice in one pass either.
    for (int i = 0; i < ListBox1->count(); ++i) {
        const QListWidgetItem* entry = ListBox1->item(i);
        if (entry->isSelected() && !EngineSelected(entry->text()))
            ListBox2->add(entry->text());
    }
    refreshEngineQueue();
}

void TForm1::ListBox1DblClick()
{
    Button1Click();
}

void TForm1::Button2Click()
{
    // Copies every Available entry, selected or not, replacing the old choice; the label and
    // counter then show the new count, and TabSheet3 is brought forward.
    ListBox2->setItems(ListBox1->items());
    Label2->setText(QStringLiteral("Engines to Submit:"));
    ledn1->setValue(ListBox2->count());
    refreshEngineQueue();
    switchTabByProgram(TabSheet3);
}

void TForm1::BitBtn5Click()
{
    // Replaces the choice with the nine fixed names, so the counter shows 9; unlike Button2Click,
    // the tab is not switched.
    ListBox2->setItems(kMajorEngines);
    refreshEngineQueue();
    Label2->setText(QStringLiteral("Engines to Submit:"));
    ledn1->setValue(ListBox2->count());
}

void TForm1::Button3Click()
{
    // Label2 and ledn1 keep their values; only the list, the queue and Label3 change.
    ListBox2->clear();
    refreshEngineQueue();
}

void TForm1::ListBox2DblClick()
{
    // Only one entry goes, the first that selectedItems returns; the queue is refreshed even when
    // nothing was selected.
    const QList<QListWidgetItem*> selected = ListBox2->selectedItems();
    if (!selected.isEmpty()) {
        delete ListBox2->takeItem(ListBox2->row(selected.first()));
        // Deleting an entry leaves no entry selected.
        ListBox2->clearSelection();
    }
    refreshEngineQueue();
}

void TForm1::ListBox1Click()
{
    // Example: two of 40 entries selected shows "2 of 40 items are selected".
    label1->setText(QStringLiteral("%1 of %2 items are selected")
                        .arg(ListBox1->selectedItems().size())
                        .arg(ListBox1->count()));
}

// An empty list arms no drag; the press position is kept for the start-distance test in the
// filter.
void TForm1::ListBoxMouseDown(SortedListWidget* sender, const QPoint& pos)
{
    // The drag waits for the mouse to move, so a click stays a click.
    m_dragFrom = sender->count() > 0 ? sender : nullptr;
    m_dragPressPos = pos;
}

void TForm1::startEngineDrag(SortedListWidget* source)
{
    // Disarmed first so moves during or after this drag cannot start another. exec blocks until a
    // drop or a cancel, entries are moved by the drop handler rather than here, and the frame is
    // hidden afterwards in case the drag ended without a leave or drop on the list.
    m_dragFrom = nullptr;
    auto* data = new QMimeData;
    data->setData(kEngineDragType, source->objectName().toUtf8());
    auto* drag = new QDrag(source);
    drag->setMimeData(data);
    drag->exec(Qt::MoveAction);
    showDropFrame(-1);
}

bool TForm1::ListBoxDragOver(SortedListWidget* sender, SortedListWidget* source, const QPoint& pos)
{
    // The frame is shown only for drags from Engines to Submit over Available Engines; over empty
    // space indexAt gives row -1, which hides it.
    if (sender == ListBox1 && source == ListBox2)
        showDropFrame(ListBox1->indexAt(pos).row());
    return sender != source;
}

void TForm1::showDropFrame(int row)
{
    // Null until buildEngineButtons creates it.
    if (!m_dropFrame)
        return;
    // A negative row gives an empty rect, which hides the frame.
    const QRect r = row >= 0 ? ListBox1->visualItemRect(ListBox1->item(row)) : QRect();
    if (r.isEmpty()) {
        m_dropFrame->hide();
        return;
    }
    m_dropFrame->setGeometry(r);
    m_dropFrame->show();
    // Raised so it paints over the viewport's other children.
    m_dropFrame->raise();
}

void TForm1::ListBoxDragDrop(SortedListWidget* sender, SortedListWidget* source)
{
    // The drop position is not used: a drop on Engines to Submit adds the selected Available
    // entries as Move Selected does, and a drop on Available removes the selected Submit entries;
    // the Available list itself never changes.
    if (sender == ListBox2 && source == ListBox1) {
        Button1Click();
    } else if (sender == ListBox1 && source == ListBox2) {
        deleteSelected(ListBox2);
        refreshEngineQueue();
    }
}

void TForm1::TransparentButton4Click()
{
    // Saving is refused while Engines to Submit is empty.
    if (ListBox2->count() == 0) {
        UiServices::instance().showMessage(this,
            QStringLiteral("You must select engines and move them to the engines to submit list before saving.  "
                           "Whichever engines are in the Engines to Submit list will be saved."));
        return;
    }
    openEngineListSaveDialog();
}

void TForm1::TransparentButton3Click()
{
    // Loading is refused until the saved engine list file exists under BaseDir.
    if (!QFileInfo::exists(BaseDir + QStringLiteral("sites/englist.mvz"))) {
        UiServices::instance().showMessage(this, QStringLiteral("You cannot load an Engine List until you save one."));
        return;
    }
    openEngineListLoadDialog();
}

void TForm1::openEngineListSaveDialog()
{
    execNameDialog(saveeng, this);
}

void TForm1::openEngineListLoadDialog()
{
    execNameDialog(loadeng, this);
}
