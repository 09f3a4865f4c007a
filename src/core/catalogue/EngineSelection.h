#pragma once

#include <QList>
#include <QObject>
#include <QStringList>

// The engines a run submits to. Available holds the catalogue; Chosen (the
// Engines to Submit list) the engines a run walks; the queue is a copy of
// Chosen that a run counts down, one entry per engine done, and that is
// remade from Chosen whenever Chosen changes.
//
// Every list is kept in SortedList's order. Names compare exactly (letter
// case counted) when deciding whether an engine is already chosen.
class EngineSelection : public QObject {
    Q_OBJECT
public:
    // The nine engines "Major Engines" chooses.
    static const QStringList& majorEngines();

    explicit EngineSelection(QObject* parent = nullptr);

    const QStringList& available() const { return m_available; }
    const QStringList& chosen() const { return m_chosen; }
    const QStringList& queue() const { return m_queue; }

    void setAvailable(const QStringList& engines);
    // Adds one engine at its place.
    void addAvailable(const QString& engine);

    // Whether Chosen holds the name, letter case counted.
    bool contains(const QString& engine) const;

    // Adds the given engines that Chosen does not hold yet (each name once).
    void choose(const QStringList& engines);
    // Chosen := a copy of Available, duplicates and all.
    void chooseAll();
    void chooseMajor();
    void clear();
    // Chosen := a saved list, taken as stored.
    void setChosen(const QStringList& engines);
    // Takes the entries at these rows of Chosen out.
    void removeChosen(const QList<int>& rows);

    // Queue := Chosen.
    void resetQueue();
    // Takes the first queued engine out, when there is one; announced either
    // way, so the queue's count is shown afresh.
    void dropQueueHead();

signals:
    void availableChanged();
    // Chosen changed; the queue has been remade from it.
    void chosenChanged();
    // The queue was remade (from Chosen).
    void queueReset();
    void queueHeadDropped();

private:
    void chosenReplaced();

    QStringList m_available;
    QStringList m_chosen;
    QStringList m_queue;
};
