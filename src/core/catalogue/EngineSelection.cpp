#include "core/catalogue/EngineSelection.h"

#include "core/io/SortedList.h"

#include <QSet>
#include <algorithm>
#include <vector>

const QStringList& EngineSelection::majorEngines()
{
    static const QStringList engines = {
        QStringLiteral("AOL NetFind"),
        QStringLiteral("Excite"),
        QStringLiteral("HotBot"),
        QStringLiteral("Infoseek"),
        QStringLiteral("Lycos"),
        QStringLiteral("Morvex Search"),
        QStringLiteral("Webcrawler"),
        QStringLiteral("Alta Vista"),
        QStringLiteral("Yahoo"),
    };
    return engines;
}

EngineSelection::EngineSelection(QObject* parent)
    : QObject(parent)
{
}

void EngineSelection::setAvailable(const QStringList& engines)
{
    m_available = SortedList::sorted(engines);
    emit availableChanged();
}

void EngineSelection::addAvailable(const QString& engine)
{
    SortedList::insert(m_available, engine);
    emit availableChanged();
}

bool EngineSelection::contains(const QString& engine) const
{
    return m_chosen.contains(engine);
}

void EngineSelection::choose(const QStringList& engines)
{
    // One set per call keeps a large selection linear; it grows with what is
    // added, so a name selected twice is added once.
    QSet<QString> held(m_chosen.cbegin(), m_chosen.cend());
    QStringList added;
    for (const QString& e : engines) {
        if (held.contains(e))
            continue;
        held.insert(e);
        added << e;
    }
    if (!added.isEmpty()) {
        // Chosen stays sorted: the new names go after the equal ones already
        // there, in the order they were selected, as one-by-one insertion would.
        m_chosen = SortedList::sorted(m_chosen + added);
    }
    chosenReplaced();
}

void EngineSelection::chooseAll()
{
    m_chosen = m_available;
    chosenReplaced();
}

void EngineSelection::chooseMajor()
{
    m_chosen = SortedList::sorted(majorEngines());
    chosenReplaced();
}

void EngineSelection::clear()
{
    m_chosen.clear();
    chosenReplaced();
}

void EngineSelection::setChosen(const QStringList& engines)
{
    m_chosen = SortedList::sorted(engines);
    chosenReplaced();
}

void EngineSelection::removeChosen(const QList<int>& rows)
{
    // One pass over Chosen, however many rows go.
    std::vector<bool> removed(m_chosen.size(), false);
    for (int row : rows)
        if (row >= 0 && row < m_chosen.size())
            removed[row] = true;
    QStringList kept;
    kept.reserve(m_chosen.size());
    for (qsizetype i = 0; i < m_chosen.size(); ++i)
        if (!removed[i])
            kept << m_chosen.at(i);
    m_chosen = kept;
    chosenReplaced();
}

void EngineSelection::resetQueue()
{
    m_queue = m_chosen;
    emit queueReset();
}

void EngineSelection::dropQueueHead()
{
    if (!m_queue.isEmpty())
        m_queue.removeFirst();
    emit queueHeadDropped();
}

void EngineSelection::chosenReplaced()
{
    emit chosenChanged();
    resetQueue();
}
