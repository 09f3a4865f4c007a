#include "core/site/BatchImport.h"

#include "core/io/IniFile.h"
#include "core/io/MorvexError.h"
#include "core/io/SortedList.h"
#include "core/io/TextFile.h"
#include "core/site/SiteProfileStore.h"

#include <QFile>

#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The bytes of a batch file; empty for one that is not there. Only a regular
// file is read, and only up to MaxFileBytes: the folder may hold a link to a
// device, which would be read without end, or to a pipe, which would hold
// the window until another program writes to it. path is the file's name in
// the file system's bytes, shown as shownPath.
QByteArray readBatchBytes(const QByteArray& path, const QString& shownPath)
{
    if (path.isEmpty())
        return {};
    const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) {
        const int error = errno;
        // A file that is not there reads as an empty one; a link whose file
        // is gone is there, and the user is told what it lacks.
        struct stat st { };
        if (::lstat(path.constData(), &st) != 0)
            return {};
        if (S_ISLNK(st.st_mode) && error == ENOENT)
            throw MorvexError(QStringLiteral("Cannot open file %1. The file it links to is missing: %2")
                                  .arg(shownPath, QFile::symLinkTarget(QFile::decodeName(path))));
        throw MorvexError(QStringLiteral("Cannot open file %1").arg(shownPath));
    }
    const auto closeAndThrow = [fd](const QString& message) {
        ::close(fd);
        throw MorvexError(message);
    };
    struct stat st { };
    if (::fstat(fd, &st) != 0 || S_ISDIR(st.st_mode))
        closeAndThrow(QStringLiteral("Cannot open file %1").arg(shownPath));
    if (!S_ISREG(st.st_mode))
        closeAndThrow(QStringLiteral("%1 is not a batch file: only plain files can be imported.").arg(shownPath));
    const auto tooLarge = [&] {
        closeAndThrow(QStringLiteral("%1 is not a batch file: it is larger than %2 KB.")
                          .arg(shownPath)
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
                QStringLiteral("Read error on file %1. %2").arg(shownPath, QString::fromLocal8Bit(std::strerror(errno))));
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

// A name as the file system gives it, as text: UTF-8 when it is that, else
// one character a byte, as an old Windows-1252 name is read.
QString nameText(const QByteArray& name)
{
    if (TextFile::isUtf8(name))
        return QString::fromUtf8(name);
    QString text = TextFile::fromWindows1252(name);
    if (TextFile::toWindows1252(text) == name)
        return text;
    return QString::fromLatin1(name);
}

// Whether the folder entry is a file the import reads: a plain file, or a
// link to one. A link whose file is missing is listed too, so that the
// import can say so; a link to anything else (a device, a pipe, a folder) is
// no batch file.
bool isBatchFile(int folder, const char* name)
{
    struct stat st { };
    if (::fstatat(folder, name, &st, AT_SYMLINK_NOFOLLOW) != 0)
        return false;
    if (S_ISREG(st.st_mode))
        return true;
    if (!S_ISLNK(st.st_mode))
        return false;
    if (::fstatat(folder, name, &st, 0) != 0)
        return errno == ENOENT;
    return S_ISREG(st.st_mode);
}

} // namespace

BatchImport::BatchImport(const Workspace& workspace, const SiteProfileStore& profiles)
    : m_profiles(profiles)
    , m_folder(workspace.batchFolder())
{
}

QStringList BatchImport::fileNames() const
{
    QStringList names;
    DIR* dir = ::opendir(QFile::encodeName(m_folder).constData());
    if (!dir)
        return names;
    const int fd = ::dirfd(dir);
    while (const dirent* entry = ::readdir(dir)) {
        // Hidden files are left out, as a file list leaves them out on the
        // system the batch files come from.
        if (entry->d_name[0] == '.' || !isBatchFile(fd, entry->d_name))
            continue;
        names << nameText(QByteArray(entry->d_name));
    }
    ::closedir(dir);
    return SortedList::sorted(names);
}

QByteArray BatchImport::pathOf(const QString& fileName) const
{
    if (fileName.isEmpty() || fileName == u"." || fileName == u".." || fileName.contains(u'/')
        || fileName.contains(QChar(0)))
        return {};
    const QByteArray folder = QFile::encodeName(m_folder);
    QByteArray utf8 = folder + fileName.toUtf8();
    struct stat st { };
    if (::lstat(utf8.constData(), &st) == 0)
        return utf8;
    // A name listed from bytes that are not UTF-8 goes back to those bytes.
    for (const QByteArray& name : {TextFile::toWindows1252(fileName), fileName.toLatin1()}) {
        if (!TextFile::isUtf8(name) && nameText(name) == fileName && ::lstat((folder + name).constData(), &st) == 0)
            return folder + name;
    }
    return utf8;
}

BatchSite BatchImport::readFile(const QString& fileName) const
{
    const QString path = m_folder + fileName;
    // A file that has vanished since the list was read opens as an empty
    // file: every default, no profile.
    const IniFile ini = IniFile::fromBytes(path, readBatchBytes(pathOf(fileName), path));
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
        const QByteArray path = pathOf(name);
        // A link is removed, never the file it points to.
        struct stat st { };
        if (path.isEmpty() || ::lstat(path.constData(), &st) != 0)
            continue;
        if (::unlink(path.constData()) != 0)
            out.notDeleted << name;
    }
    out.remaining = fileNames();
    out.message = out.notDeleted.isEmpty() ? QString(DeletedMessage)
                                           : QString(NotDeletedMessage) + u'\n' + out.notDeleted.join(u'\n');
    return out;
}
