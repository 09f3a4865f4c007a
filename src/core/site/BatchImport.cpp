#include "core/site/BatchImport.h"

#include "core/io/IniFile.h"
#include "core/io/MorvexError.h"
#include "core/site/SiteProfileStore.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The bytes of a batch file; empty for one that is not there. Only a regular
// file is read, and only up to MaxFileBytes: the folder may hold a link to a
// device, which would be read without end, or to a pipe, which would hold
// the window until another program writes to it.
QByteArray readBatchBytes(const QString& path)
{
    if (path.isEmpty())
        return {};
    const QByteArray name = QFile::encodeName(path);
    const int fd = ::open(name.constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) {
        // Only a file that is there and cannot be opened is an error.
        struct stat st { };
        if (::stat(name.constData(), &st) != 0)
            return {};
        throw MorvexError(QStringLiteral("Cannot open file %1").arg(path));
    }
    const auto closeAndThrow = [fd](const QString& message) {
        ::close(fd);
        throw MorvexError(message);
    };
    struct stat st { };
    if (::fstat(fd, &st) != 0 || S_ISDIR(st.st_mode))
        closeAndThrow(QStringLiteral("Cannot open file %1").arg(path));
    if (!S_ISREG(st.st_mode))
        closeAndThrow(QStringLiteral("%1 is not a batch file: only plain files can be imported.").arg(path));
    const auto tooLarge = [&] {
        closeAndThrow(QStringLiteral("%1 is not a batch file: it is larger than %2 KB.")
                          .arg(path)
                          .arg(BatchImport::MaxFileBytes / 1024));
    };
    if (st.st_size > BatchImport::MaxFileBytes)
        tooLarge();
    // One byte past the limit tells a file that grew past it meanwhile.
    QByteArray bytes(BatchImport::MaxFileBytes + 1, Qt::Uninitialized);
    qsizetype used = 0;
    while (used < bytes.size()) {
        const ssize_t n = ::read(fd, bytes.data() + used, size_t(bytes.size() - used));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            closeAndThrow(
                QStringLiteral("Read error on file %1. %2").arg(path, QString::fromLocal8Bit(std::strerror(errno))));
        if (n == 0)
            break;
        used += n;
    }
    if (used > BatchImport::MaxFileBytes)
        tooLarge();
    ::close(fd);
    bytes.truncate(used);
    return bytes;
}

} // namespace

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
    const IniFile ini = IniFile::fromBytes(path, readBatchBytes(path));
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
    out.message = out.notDeleted.isEmpty() ? QString(DeletedMessage)
                                           : QString(NotDeletedMessage) + u'\n' + out.notDeleted.join(u'\n');
    return out;
}
