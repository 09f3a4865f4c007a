#include "core/site/SiteQueue.h"

#include "core/catalogue/EngineSelection.h"

#include <algorithm>

SiteQueue::SiteQueue(QObject* parent)
    : QObject(parent)
{
}

int SiteQueue::add(const QString& address)
{
    const auto at = std::upper_bound(m_sites.begin(), m_sites.end(), address, EngineSelection::lessThan);
    const int row = int(at - m_sites.begin());
    m_sites.insert(row, address);
    emit changed();
    return row;
}

void SiteQueue::removeAt(int row)
{
    if (row < 0 || row >= m_sites.size())
        return;
    m_sites.removeAt(row);
    emit changed();
}

void SiteQueue::setSites(const QStringList& sites)
{
    m_sites = EngineSelection::sortedList(sites);
    emit changed();
}
