#pragma once

#include <QPoint>
#include <QWidget>

class EngineSelection;
class QLabel;
class QPushButton;
class SortedListWidget;
class Workspace;

// The Engines tab: picking the engines a run submits to, by button, double
// click and drag and drop between Available Engines and Engines to Submit,
// and saving and loading engine lists.
class EnginesPage : public QWidget {
    Q_OBJECT
public:
    EnginesPage(EngineSelection& engines, const Workspace& workspace, QWidget* parent = nullptr);

    // "<n> Search Engines Available", shown when the tabs are entered.
    void showAvailableCount();
    // Once, when the window is first shown: the first available engine
    // becomes the current entry, selecting nothing.
    void onFirstShow();
    // The run's buttons are disabled while a run is under way.
    void setRunning(bool running);

    void moveSelected();
    void chooseAll();
    void chooseMajor();
    void clearChosen();
    void saveEngineList();
    void loadEngineList();

signals:
    // "Select All Engines" goes on to the Submit tab.
    void submitTabWanted();
    // The Submit tab's queue caption and count are to be shown afresh.
    void queueAnnounced();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void build();
    void showAvailable();
    void showChosen();
    void showSelectionCount();
    void removeChosenOnDoubleClick();
    void startDrag(SortedListWidget* source);
    void showDropFrame(int row);
    void dropped(SortedListWidget* onto, SortedListWidget* from);
    SortedListWidget* listOfViewport(QObject* viewport) const;
    SortedListWidget* dragSource(const class QDropEvent* e) const;
    bool doubleClicked(QObject* viewport, SortedListWidget* list, QEvent* event);

    EngineSelection& m_engines;
    const Workspace& m_workspace;

    QLabel* m_availableCaption = nullptr;
    SortedListWidget* m_availableList = nullptr;
    QLabel* m_chosenCaption = nullptr;
    SortedListWidget* m_chosenList = nullptr;
    QPushButton* m_saveButton = nullptr;
    QPushButton* m_loadButton = nullptr;
    QPushButton* m_moveButton = nullptr;
    QPushButton* m_selectAllButton = nullptr;
    QPushButton* m_majorButton = nullptr;
    QPushButton* m_clearButton = nullptr;

    SortedListWidget* m_dragFrom = nullptr; // armed by a press, not yet dragging
    QPoint m_dragPressPos;
    QWidget* m_dropFrame = nullptr;
    bool m_passingOn = false;
};
