#include "core/site/BatchImport.h"

#include "core/io/IniFile.h"
#include "core/io/MorvexError.h"
#include "core/site/SiteProfileStore.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

BatchImport::BatchImport(const Workspace& workspace, const SiteProfileStore& profiles)
    : m_profiles(profiles)
    , m_folder(workspace.batchFolder())
{
}

QStringList BatchImport::fileNames() const
{
    // Hidden files are left out, as a file list leaves them out on the
    // system the batch files come from.
    return QDir(m_folder).entryList(QDir::Files, QDir::Name | QDir::IgnoreCase);
}

QString BatchImport::pathOf(const QString& fileName) const
{
    if (fileName.isEmpty() || fileName == u"." || fileName == u".." || fileName.contains(u'/')
        || fileName.contains(QChar(0)))
        return QString();
    return m_folder + fileName;
}

BatchSite BatchImport::readFile(const QString& fileName) const
{
    const QString path = pathOf(fileName);
    // A file that has vanished since the list was read opens as an empty
    // file: every default, no profile.
    const IniFile ini(path.isEmpty() ? QString() : path);
    const QString section = Section;
    BatchSite site;
    site.fileName = fileName;
    site.profile = ini.readString(section, QStringLiteral("PROFILE"));
    site.record = readProfileRecord(ini, section);
    return site;
}

ImportOutcome BatchImport::importFiles(const QStringList& selected) const
{
    ImportOutcome out;
    if (selected.isEmpty())
        return out;
    const SiteProfileStore& store = m_profiles;
    ProfileLists lists;
    QStringList queued;
    try {
        lists = store.loadLists();
    } catch (const MorvexError& e) {
        out.error = e.message();
        return out;
    }
    ProfileSaveBatch batch(store, lists);
    try {
        for (const QString& name : selected) {
            BatchSite site = readFile(name);
            out.lastRead = site;
            if (site.profile.isEmpty())
                continue;
            const QString refusal = batch.save(site.profile, site.record.fullUrl(), site.record);
            if (!refusal.isEmpty()) {
                out.refusals << refusal;
                continue;
            }
            out.saved << name;
            queued << site.record.fullUrl();
        }
    } catch (const MorvexError& e) {
        out.error = e.message();
    }
    // Written once, at the end or after the profiles saved before an error.
    try {
        batch.commit();
    } catch (const MorvexError& e) {
        out.error = out.error.isEmpty() ? e.message() : out.error + u'\n' + e.message();
        out.saved.clear();
        return out;
    }
    if (out.error.isEmpty())
        out.queued = queued;
    return out;
}

DeleteOutcome BatchImport::deleteFiles(const QStringList& selected) const
{
    DeleteOutcome out;
    for (const QString& name : selected) {
        const QString path = pathOf(name);
        if (path.isEmpty())
            continue;
        // A link is removed, never the file it points to.
        const QFileInfo info(path);
        if (!info.exists() && !info.isSymLink())
            continue;
        if (!QFile::remove(path))
            out.notDeleted << name;
    }
    out.remaining = fileNames();
    out.message = out.notDeleted.isEmpty()
        ? QString(DeletedMessage)
        : QString(NotDeletedMessage) + u'\n' + out.notDeleted.join(u'\n');
    return out;
}
