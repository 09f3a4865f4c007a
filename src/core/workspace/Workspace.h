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
    explicit Workspace(QString folder);

    // The folder with a trailing "/".
    const QString& baseDir() const { return m_base; }
    QString path(const QString& relative) const { return m_base + relative; }

    QString dataFolder() const { return path(DataFolder); }
    QString sitesFolder() const { return path(SitesFolder); }
    QString reportsFolder() const { return path(QStringLiteral("reports/")); }
    QString batchFolder() const { return path(QStringLiteral("batch/")); }

    // The engine data.
    QString categoryFile() const { return path(DataFolder + QStringLiteral("categories.mvz")); }
    QString engineIndexFile() const { return path(DataFolder + QStringLiteral("sites.mvz")); }
    QString customEngineFile() const { return path(DataFolder + QStringLiteral("custeng.mvz")); }
    QString versionFile() const { return path(DataFolder + QStringLiteral("mvversion.mvz")); }
    // An engine's definition file by its exact name (the name is not checked).
    QString engineFile(const QString& engine) const { return dataFolder() + engineFileName(engine); }
    static QString engineFileName(const QString& engine) { return engine + ListExtension; }

    // The sites folder.
    QString lastSiteFile() const { return path(SitesFolder + LastSiteName); }
    QString customMessageFile() const { return path(SitesFolder + CustomMessageName); }
    QString profileStoreFile() const { return path(SitesFolder + ProfileStoreName); }
    QString profileNamesFile() const { return path(SitesFolder + ProfileNamesName); }
    // The saved sites' full addresses, offered wherever a site is picked.
    QString savedUrlsFile() const { return path(SitesFolder + SavedUrlsName); }
    // Which profile each saved full address belongs to.
    QString urlIndexFile() const { return path(SitesFolder + UrlIndexName); }
    // The names of the saved batch lists and engine lists, and one list by name.
    QString batchListNamesFile() const { return path(SitesFolder + BatchListNamesName); }
    QString engineListNamesFile() const { return path(SitesFolder + EngineListNamesName); }
    QString batchListFile(const QString& name) const { return path(SitesFolder + name + QStringLiteral(".mvb")); }
    QString engineListFile(const QString& name) const { return path(SitesFolder + name + ListExtension); }
    // The base names of the program's own files in the sites folder, which a
    // saved list may not take.
    static QStringList ownSitesFileBaseNames();

    // The data update's download and its log.
    QString updateArchiveFile() const { return path(QStringLiteral("mveng.zip")); }
    QString updateLogFile() const { return path(QStringLiteral("update.log")); }

    // The last traced answer, shown by the trace window.
    QString traceFile() const { return path(QStringLiteral("temp.htm")); }
    // The error log, named without a folder (see above).
    static QString errorLogFile() { return QStringLiteral("error.log"); }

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
    static inline const QString DataFolder = QStringLiteral("data/");
    static inline const QString SitesFolder = QStringLiteral("sites/");
    static inline const QString ListExtension = QStringLiteral(".mvz");
    static inline const QString LastSiteName = QStringLiteral("last.mvz");
    static inline const QString CustomMessageName = QStringLiteral("custmsg.mvz");
    static inline const QString ProfileStoreName = QStringLiteral("mvzprofiles.mvz");
    static inline const QString ProfileNamesName = QStringLiteral("mvzplist.mvz");
    static inline const QString SavedUrlsName = QStringLiteral("mvzurls.mvz");
    static inline const QString UrlIndexName = QStringLiteral("mvzurlsrev.mvz");
    static inline const QString BatchListNamesName = QStringLiteral("mvzbatch.mvz");
    static inline const QString EngineListNamesName = QStringLiteral("englist.mvz");

    QString m_base;
};
