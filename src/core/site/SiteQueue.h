#pragma once

#include <QObject>
#include <QStringList>

// The Sites to Submit list: the full addresses a run walks, kept sorted
// without regard to letter case (equal ones in the order they came).
// Addresses compare exactly, letter case counted.
class SiteQueue : public QObject {
    Q_OBJECT
public:
    explicit SiteQueue(QObject* parent = nullptr);

    const QStringList& sites() const { return m_sites; }
    int count() const { return int(m_sites.size()); }
    QString at(int row) const { return m_sites.value(row); }
    bool contains(const QString& address) const { return m_sites.contains(address); }

    // Adds the address at its place; gives back its row.
    int add(const QString& address);
    void removeAt(int row);
    void setSites(const QStringList& sites);

signals:
    void changed();

private:
    QStringList m_sites;
};
