#pragma once

#include "core/site/SiteRecord.h"

#include <QObject>
#include <QString>

// The site being edited on the Site Data tab: its fields, its full address
// and the caption of its last run. The full address is taken afresh from the
// scheme and the address only at certain moments (leaving the address field,
// saving, loading), so it is kept apart from the record.
class CurrentSite : public QObject {
    Q_OBJECT
public:
    explicit CurrentSite(QObject* parent = nullptr);

    const SiteRecord& record() const { return m_record; }
    const QString& fullUrl() const { return m_fullUrl; }
    const QString& lastRun() const { return m_lastRun; }

    // Each setter announces a change only when the value differs.
    void setRecord(const SiteRecord& record);
    void setFullUrl(const QString& url);
    void setLastRun(const QString& caption);
    // Full address := scheme followed by address.
    void recomputeFullUrl();

signals:
    void recordChanged();
    void fullUrlChanged();
    void lastRunChanged();

private:
    SiteRecord m_record;
    QString m_fullUrl;
    QString m_lastRun = QStringLiteral("Last Submission: Unknown");
};
