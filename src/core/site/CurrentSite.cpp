/*
 * Keeps the edited site's record, full address and last-run caption; each setter stores and
 * signals only a value that differs, so setting the same value twice emits nothing.
 */
#include "core/site/CurrentSite.h"

CurrentSite::CurrentSite(QObject* parent)
    : QObject(parent)
{
    m_record.forward = QStringLiteral("http://");
    m_record.category = QStringLiteral("SELECT A CATEGORY ");
}

void CurrentSite::setRecord(const SiteRecord& record)
{
    if (record == m_record)
        return;
    m_record = record;
    emit recordChanged();
}

void CurrentSite::setFullUrl(const QString& url)
{
    if (url == m_fullUrl)
        return;
    m_fullUrl = url;
    emit fullUrlChanged();
}

void CurrentSite::setLastRun(const QString& caption)
{
    if (caption == m_lastRun)
        return;
    m_lastRun = caption;
    emit lastRunChanged();
}

void CurrentSite::recomputeFullUrl()
{
    // setRecord never touches the full address, so it stays stale after an edit of scheme or
    // address until this is called.
    setFullUrl(m_record.fullUrl());
}
