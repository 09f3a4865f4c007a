/*
 * Shows an EngineSelection as two lists, the available engines and those chosen for submission.
 * Buttons, double clicks and drags between the lists become calls on that selection. The page
 * changes list contents only through showAvailable and showChosen, which the selection's
 * availableChanged and chosenChanged signals trigger. Drag and drop runs through one event filter
 * on both lists' viewports, with m_dragFrom, m_dragPressPos and m_passingOn carrying state between
 * events. queueAnnounced and submitTabWanted tell the owner when Select All or Major Engines has
 * queued a set of engines.
 */
#include "gui/pages/EnginesPage.h"

#include "core/catalogue/EngineSelection.h"
#include "core/workspace/Workspace.h"
#include "gui/Guarded.h"
#include "gui/HelpTopics.h"
#include "gui/UiServices.h"
#include "gui/dialogs/SavedListDialog.h"
#include "gui/widgets/FormHelpers.h"
#include "gui/widgets/SortedListWidget.h"

#include <QApplication>
#include <QDrag>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <algorithm>

using FormHelpers::labelFor;
using FormHelpers::named;

namespace {

// A drag between the two engine lists carries the objectName of the list it
// started from, so a drop knows where it came from.
const QString EngineDragType = QStringLiteral("application/x-morvex-engine-list");

// The dotted frame drawn over an Available Engines entry while a drag from
// Engines to Submit passes over it. It lies over the list's viewport and lets
// every mouse and drag event through.
class DropFocusFrame : public QWidget {
public:
    // Starts hidden; showDropFrame places and shows it.
    explicit DropFocusFrame(QWidget* parent)
        : QWidget(parent)
    {
        setObjectName(QStringLiteral("dropFocusFrame"));
        setAttribute(Qt::WA_TransparentForMouseEvents);
        // No background is filled, so the entry under the frame stays visible through it.
        setAttribute(Qt::WA_NoSystemBackground);
        hide();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        QPen pen(palette().color(QPalette::Text), 1, Qt::DotLine);
        p.setPen(pen);
        // Shrinking the rectangle by one pixel keeps the one-pixel pen inside the widget: a 100×20
        // frame draws from (0,0) to (99,19), its last visible pixels.
        p.drawRect(rect().adjusted(0, 0, -1, -1));
    }
};

} // namespace

EnginesPage::EnginesPage(EngineSelection& engines, const Workspace& workspace, QWidget* parent)
    : QWidget(parent)
    , m_engines(engines)
    , m_workspace(workspace)
{
    setObjectName(QStringLiteral("enginesPage"));
    // build() runs first because the slots connected next use its widgets. The lists are then
    // filled once without waiting for a signal. The chosen caption is rewritten only when
    // chosenChanged fires, for example as "7 Engines to be submitted".
    build();
    connect(&m_engines, &EngineSelection::availableChanged, this, &EnginesPage::showAvailable);
    connect(&m_engines, &EngineSelection::chosenChanged, this, [this] {
        showChosen();
        m_chosenCaption->setText(QString::number(m_engines.chosen().size()) + QStringLiteral(" Engines to be submitted"));
    });
    showAvailable();
    showChosen();
}

void EnginesPage::build()
{
    auto* grid = new QGridLayout(this);
    m_availableList = named(new SortedListWidget(this), "availableList");
    m_availableList->setSorted(true);
    m_availableList->setSelectionMode(QAbstractItemView::ExtendedSelection);
    HelpTopics::set(m_availableList, 2000);
    m_availableCaption = labelFor(QStringLiteral("Available Engines:"), m_availableList, this);
    m_availableCaption->setObjectName(QStringLiteral("availableCaption"));
    m_chosenList = named(new SortedListWidget(this), "chosenList");
    m_chosenList->setSorted(true);
    HelpTopics::set(m_chosenList, 2000);
    m_chosenCaption = labelFor(QStringLiteral("Engines to Submit"), m_chosenList, this);
    m_chosenCaption->setObjectName(QStringLiteral("chosenCaption"));
    grid->addWidget(m_availableCaption, 0, 0);
    grid->addWidget(m_availableList, 1, 0);
    grid->addWidget(m_chosenCaption, 0, 1);
    grid->addWidget(m_chosenList, 1, 1);

    auto* row = named(new QWidget(this), "enginesButtonRow");
    auto* rowLayout = new QHBoxLayout(row);
    rowLayout->setContentsMargins(0, 0, 0, 0);
    grid->addWidget(row, 2, 0, 1, 2);
    // Each button gets its hint, help topic 2000, and a click connection that runs the given
    // member function through guarded. The handler is captured by value, so the connection keeps
    // it after build returns.
    auto button = [&](const char* objectName, const QString& caption, const QString& hint,
                      const QString& accessibleName, void (EnginesPage::*handler)()) {
        auto* b = named(new QPushButton(caption, row), objectName, accessibleName);
        FormHelpers::setHint(b, hint);
        HelpTopics::set(b, 2000);
        rowLayout->addWidget(b);
        connect(b, &QPushButton::clicked, this, [this, handler] { guarded(this, [&] { (this->*handler)(); }); });
        return b;
    };
    m_saveButton = button("saveEngineListButton", QStringLiteral("Save"),
        QStringLiteral("After you have selected engines you wish to submit to, move them to the Engines to submit list "
                       "and click here to save that engine list for future use."),
        QStringLiteral("Save engine list"), &EnginesPage::saveEngineList);
    m_loadButton = button("loadEngineListButton", QStringLiteral("Load"),
        QStringLiteral("Load an engine list you have preciously saved."), QStringLiteral("Load engine list"),
        &EnginesPage::loadEngineList);
    m_moveButton = button("moveSelectedButton", QStringLiteral("Move Selected"),
        QStringLiteral("Moves selected Available engines to the Engines to submit window."),
        QStringLiteral("Move Selected engines"), &EnginesPage::moveSelected);
    m_selectAllButton = button("selectAllButton", QStringLiteral("Select All Engines"),
        QStringLiteral("Selects ALL available engines"), QStringLiteral("Select All Engines"), &EnginesPage::chooseAll);
    m_majorButton = button("majorEnginesButton", QStringLiteral("Major Engines"),
        QStringLiteral("Selects only major engines"), QStringLiteral("Select Major Engines"), &EnginesPage::chooseMajor);
    m_clearButton
        = button("clearChosenButton", QStringLiteral("Clear All"), QStringLiteral("Clears Engines to submit window."),
            QStringLiteral("Clear All (engines to submit)"), &EnginesPage::clearChosen);
    // Selection changes overwrite the available caption with a selected count, and
    // showAvailableCount writes the plain total back.
    connect(m_availableList, &SortedListWidget::selectedRowsChanged, this,
        [this] { guarded(this, [this] { showSelectionCount(); }); });

    for (SortedListWidget* list : {m_availableList, m_chosenList}) {
        list->setAcceptDrops(true);
        list->viewport()->setAcceptDrops(true);
        // Mouse and drag events arrive on the viewport rather than the list widget, so the page
        // filters the viewports. Both lists and their viewports accept drops.
        list->viewport()->installEventFilter(this);
    }
    // The frame is a child of the available list's viewport, so it is drawn over that list's
    // entries.
    m_dropFrame = new DropFocusFrame(m_availableList->viewport());
}

void EnginesPage::showAvailable()
{
    m_availableList->setItems(m_engines.available());
}

void EnginesPage::showChosen()
{
    m_chosenList->setItems(m_engines.chosen());
}

void EnginesPage::showAvailableCount()
{
    m_availableCaption->setText(QString::number(m_availableList->count()) + QStringLiteral(" Search Engines Available"));
}

void EnginesPage::onFirstShow()
{
    // Makes the first entry current without selecting it, so the selection count stays at 0.
    if (m_availableList->count() > 0)
        m_availableList->setCurrentRow(0, QItemSelectionModel::NoUpdate);
}

void EnginesPage::showSelectionCount()
{
    // With 3 of 40 entries selected, the caption reads "3 of 40 items are selected".
    m_availableCaption->setText(QStringLiteral("%1 of %2 items are selected")
                                    .arg(m_availableList->selectedRows().size())
                                    .arg(m_availableList->count()));
}

void EnginesPage::setRunning(bool running)
{
    // While a run is going, the four buttons that change the queue are disabled; Save and Load
    // stay usable.
    for (QPushButton* b : {m_moveButton, m_selectAllButton, m_majorButton, m_clearButton})
        b->setEnabled(!running);
}

void EnginesPage::moveSelected()
{
    QStringList picked;
    // Rows are read as their texts, so the selection receives engine names, not positions.
    for (int row : m_availableList->selectedRows())
        picked << m_availableList->itemText(row);
    m_engines.choose(picked);
}

void EnginesPage::chooseAll()
{
    m_engines.chooseAll();
    // Select All signals both a new queue and a switch to the Submit tab, while Major Engines
    // below signals only the queue.
    emit queueAnnounced();
    emit submitTabWanted();
}

void EnginesPage::chooseMajor()
{
    m_engines.chooseMajor();
    emit queueAnnounced();
}

void EnginesPage::clearChosen()
{
    m_engines.clear();
}

void EnginesPage::removeChosenOnDoubleClick()
{
    // The first selected entry goes; deleting leaves no entry selected.
    const QList<int> rows = m_chosenList->selectedRows();
    // If selectedRows returns [4, 6], only row 4 is passed; with nothing selected, an empty list
    // goes to removeChosen.
    m_engines.removeChosen(rows.isEmpty() ? QList<int>{} : QList<int>{rows.first()});
}

void EnginesPage::saveEngineList()
{
    // An empty queue is not saved; otherwise the dialog receives the current chosen engines as the
    // list to store.
    if (m_engines.chosen().isEmpty()) {
        UiServices::instance().showMessage(this,
            QStringLiteral("You must select engines and move them to the engines to submit list before saving.  "
                           "Whichever engines are in the Engines to Submit list will be saved."));
        return;
    }
    SavedListDialog dialog(SavedLists::Kind::Engine, SavedListDialog::Mode::Save, m_workspace, m_engines.chosen(),
        window());
    UiServices::instance().execDialog(&dialog);
}

void EnginesPage::loadEngineList()
{
    // Loading is offered only once a saved engine list name exists in the workspace.
    if (!SavedLists::engineLists(m_workspace).namesExist()) {
        UiServices::instance().showMessage(this, QStringLiteral("You cannot load an Engine List until you save one."));
        return;
    }
    SavedListDialog dialog(SavedLists::Kind::Engine, SavedListDialog::Mode::Load, m_workspace, {}, window());
    UiServices::instance().execDialog(&dialog);
    // The chosen engines are replaced only when the dialog reports loaded items; otherwise the
    // queue stays as it was.
    if (const auto& items = dialog.loadedItems())
        m_engines.setChosen(*items);
}

// ---- Mouse, drag and drop on the two lists' viewports ----

SortedListWidget* EnginesPage::listOfViewport(QObject* viewport) const
{
    // Maps a watched viewport back to its list. Any other object gives null, and the filter then
    // passes its events to the base class.
    for (SortedListWidget* l : {m_availableList, m_chosenList})
        if (l->viewport() == viewport)
            return l;
    return nullptr;
}

SortedListWidget* EnginesPage::dragSource(const QDropEvent* e) const
{
    const QMimeData* data = e->mimeData();
    // A drag without the engine drag type has no source here and is refused.
    if (!data || !data->hasFormat(EngineDragType))
        return nullptr;
    // The payload is the source list's object name, availableList or chosenList, which is matched
    // back to the widget.
    const QString name = QString::fromUtf8(data->data(EngineDragType));
    for (SortedListWidget* l : {m_availableList, m_chosenList})
        if (l->objectName() == name)
            return l;
    return nullptr;
}

bool EnginesPage::eventFilter(QObject* watched, QEvent* event)
{
    SortedListWidget* list = listOfViewport(watched);
    if (!list)
        return QWidget::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        const auto* e = static_cast<QMouseEvent*>(event);
        if (e->button() == Qt::LeftButton) {
            // The drag waits for the mouse to move, so a click stays a click.
            m_dragFrom = list->count() > 0 ? list : nullptr;
            m_dragPressPos = e->position().toPoint();
        }
        // The press is not consumed, so the list still selects the entry under the mouse.
        return false;
    }
    case QEvent::MouseMove: {
        const auto* e = static_cast<QMouseEvent*>(event);
        if (m_dragFrom != list || !(e->buttons() & Qt::LeftButton))
            return false;
        // Moves shorter than the start distance stay clicks. With a distance of 10, a move 4 right
        // and 5 down has length 9 and starts nothing.
        if ((e->position().toPoint() - m_dragPressPos).manhattanLength() < QApplication::startDragDistance())
            return false;
        guarded(this, [&] { startDrag(list); });
        // The move that starts the drag is consumed, so the list does not also act on it.
        return true;
    }
    case QEvent::MouseButtonRelease:
        m_dragFrom = nullptr;
        return false;
    case QEvent::MouseButtonDblClick:
        return doubleClicked(watched, list, event);
    case QEvent::DragEnter:
    case QEvent::DragMove: {
        auto* e = static_cast<QDragMoveEvent*>(event);
        SortedListWidget* source = dragSource(e);
        // The dotted frame appears only for a drag from Engines to Submit over Available Engines.
        // Over empty space indexAt gives row -1, which hides the frame.
        if (source && list == m_availableList && source == m_chosenList)
            showDropFrame(m_availableList->indexAt(e->position().toPoint()).row());
        // Only a drag from the other list is accepted, so a drop on the list it came from is
        // refused. Returning true keeps the list's own drag handling out in both cases.
        if (source && source != list)
            e->acceptProposedAction();
        else
            e->ignore();
        return true;
    }
    case QEvent::DragLeave:
        showDropFrame(-1);
        return true;
    case QEvent::Drop: {
        auto* e = static_cast<QDropEvent*>(event);
        // The frame is hidden before the source is checked, so a refused drop also clears it.
        showDropFrame(-1);
        SortedListWidget* source = dragSource(e);
        if (!source || source == list) {
            e->ignore();
            return true;
        }
        e->acceptProposedAction();
        guarded(this, [&] { dropped(list, source); });
        return true;
    }
    default:
        return false;
    }
}

// The list handles the double click first (its first click has selected the
// entry under the mouse); the page's handler runs after that.
bool EnginesPage::doubleClicked(QObject* viewport, SortedListWidget* list, QEvent* event)
{
    // Sending the event back to the viewport re-enters this filter. The flag makes that nested
    // call return false, so the list handles the double click itself.
    if (m_passingOn)
        return false;
    m_passingOn = true;
    QCoreApplication::sendEvent(viewport, event);
    m_passingOn = false;
    // A double click on Available moves the selected engines; on Engines to Submit it removes one.
    if (list == m_availableList)
        guarded(this, [this] { moveSelected(); });
    else
        guarded(this, [this] { removeChosenOnDoubleClick(); });
    return true;
}

void EnginesPage::startDrag(SortedListWidget* source)
{
    // Clearing m_dragFrom first stops later moves from starting a second drag.
    m_dragFrom = nullptr;
    auto* data = new QMimeData;
    data->setData(EngineDragType, source->objectName().toUtf8());
    // The drag is parented to the source list and takes the mime data. exec blocks until the drop
    // or cancel.
    auto* drag = new QDrag(source);
    drag->setMimeData(data);
    drag->exec(Qt::MoveAction);
    // Hides the frame after every drag, including a cancelled one.
    showDropFrame(-1);
}

void EnginesPage::showDropFrame(int row)
{
    // A negative row, or a row whose rectangle is empty, hides the frame.
    const QRect r = row >= 0 ? m_availableList->rowRect(row) : QRect();
    if (r.isEmpty()) {
        m_dropFrame->hide();
        return;
    }
    m_dropFrame->setGeometry(r);
    m_dropFrame->show();
    m_dropFrame->raise();
}

void EnginesPage::dropped(SortedListWidget* onto, SortedListWidget* from)
{
    if (onto == m_chosenList && from == m_availableList) {
        // Dropping on the chosen list moves the Available selection, the same as the Move Selected
        // button.
        moveSelected();
    } else if (onto == m_availableList && from == m_chosenList) {
        // Dragging back takes every selected entry out; the entry that took
        // the first one's place is selected, or the new last one.
        const QList<int> rows = m_chosenList->selectedRows();
        if (rows.isEmpty()) {
            // An empty selection still calls removeChosen, with an empty list, and makes no row
            // current.
            m_engines.removeChosen({});
            return;
        }
        m_engines.removeChosen(rows);
        // If selectedRows returns [1, 3] in five entries, three remain and row min(1, 2) = 1
        // becomes current. With [3, 4], min(3, 2) = 2, the new last row.
        if (m_chosenList->count() > 0)
            m_chosenList->setCurrentRow(std::min(int(rows.first()), m_chosenList->count() - 1));
    }
}
