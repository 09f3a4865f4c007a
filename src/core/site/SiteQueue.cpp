/*
 * Keeps the queue sorted through SortedList and emits changed after every edit that takes effect.
 */
#include "core/site/SiteQueue.h"

#include "core/io/SortedList.h"

SiteQueue::SiteQueue(QObject* parent)
    : QObject(parent)
{
}

int SiteQueue::add(const QString& address)
{
    const int row = SortedList::insert(m_sites, address);
    emit changed();
    return row;
}

void SiteQueue::removeAt(int row)
{
    // A row out of range is ignored and sends no changed signal.
    if (row < 0 || row >= m_sites.size())
        return;
    m_sites.removeAt(row);
    emit changed();
}

void SiteQueue::setSites(const QStringList& sites)
{
    m_sites = SortedList::sorted(sites);
    emit changed();
}
