#pragma once

#include <QString>
#include <QStringList>
#include <optional>

// The working folder: the folder current when the program starts, and every
// file the program keeps under it. The error log is the exception: it is
// named without a folder and so lives in the process's current folder.
class Workspace {
public:
    // The version of the engine data this program is made for.
    static inline const QString DataVersion = QStringLiteral("2.35");

    // The current folder.
    Workspace();
    // A given folder (tests, benchmarks); a missing trailing "/" is added.
    explicit Workspace(QString baseDir);

    // The folder with a trailing "/".
    const QString& baseDir() const { return m_base; }
    QString path(const QString& relative) const { return m_base + relative; }

    QString dataFolder() const { return path(QStringLiteral("data/")); }
    QString sitesFolder() const { return path(QStringLiteral("sites/")); }
    QString reportsFolder() const { return path(QStringLiteral("reports/")); }
    QString batchFolder() const { return path(QStringLiteral("batch/")); }

    QString categoryFile() const { return path(QStringLiteral("data/categories.mvz")); }
    QString engineIndexFile() const { return path(QStringLiteral("data/sites.mvz")); }
    QString customEngineFile() const { return path(QStringLiteral("data/custeng.mvz")); }
    QString versionFile() const { return path(QStringLiteral("data/mvversion.mvz")); }
    QString lastSiteFile() const { return path(QStringLiteral("sites/last.mvz")); }
    QString customMessageFile() const { return path(QStringLiteral("sites/custmsg.mvz")); }
    // The saved sites' full addresses, offered wherever a site is picked.
    QString savedUrlsFile() const { return path(QStringLiteral("sites/mvzurls.mvz")); }
    // The last traced answer, shown by the trace window.
    QString traceFile() const { return path(QStringLiteral("temp.htm")); }

    // Lines of a list file, or nothing when it does not exist. Throws
    // MorvexError when it exists but cannot be read.
    static std::optional<QStringList> readListIfPresent(const QString& path);

    // The version the engine data announce; empty when the file or key is missing.
    QString announcedVersion() const;
    // The notice for an announced version other than ours, else nothing.
    static std::optional<QString> versionNotice(const QString& announced, const QString& makerUrl);
    // Sets the announced version to ours; the file is rewritten only on change.
    void stampVersion() const;

    // The custom e-mail message; nothing when the file does not exist.
    std::optional<QStringList> loadCustomMessage() const;
    void saveCustomMessage(const QStringList& lines) const;

    // Makes the sites folder; throws MorvexError("Unable to create directory <folder>").
    void makeSitesFolder() const;

private:
    QString m_base;
};
