#include "core/io/TextFile.h"

#include "core/io/MorvexError.h"

#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const char Utf8Mark[] = "\xEF\xBB\xBF";

// Temporaries are named ".mvtmp.<process id>.<attempt>": the owner's id in
// the name tells whether the save that made one may still be running.
constexpr char TemporaryPrefix[] = ".mvtmp.";

// Digits up to the end or to stop, as a number no larger than limit; -1 when
// there are none, something else follows, or the number is larger.
long long digitsUpTo(const char*& p, char stop, long long limit)
{
    long long value = 0;
    const char* start = p;
    while (*p >= '0' && *p <= '9') {
        value = value * 10 + (*p - '0');
        if (value > limit)
            return -1;
        ++p;
    }
    if (p == start || *p != stop)
        return -1;
    return value;
}

// The owner of one of our temporaries, or 0 for any other name.
pid_t temporaryOwner(const char* name)
{
    if (std::strncmp(name, TemporaryPrefix, sizeof TemporaryPrefix - 1) != 0)
        return 0;
    const char* p = name + sizeof TemporaryPrefix - 1;
    const long long pid = digitsUpTo(p, '.', INT_MAX);
    if (pid <= 0)
        return 0;
    ++p;
    if (digitsUpTo(p, '\0', INT_MAX) < 0)
        return 0;
    return pid_t(pid);
}

// Only a process that certainly does not exist is gone: one that exists
// under another user answers EPERM and counts as alive.
bool processGone(pid_t pid)
{
    return ::kill(pid, 0) != 0 && errno == ESRCH;
}

int removeStaleIn(const QByteArray& folder)
{
    DIR* dir = ::opendir(folder.constData());
    if (!dir)
        return 0;
    const int fd = ::dirfd(dir);
    int removed = 0;
    while (const dirent* entry = ::readdir(dir)) {
        const pid_t owner = temporaryOwner(entry->d_name);
        if (owner == 0 || owner == ::getpid() || !processGone(owner))
            continue;
        // Only a plain file: a link or a folder of that name is not ours.
        struct stat st {};
        if (::fstatat(fd, entry->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(st.st_mode))
            continue;
        if (::unlinkat(fd, entry->d_name, 0) == 0)
            ++removed;
    }
    ::closedir(dir);
    return removed;
}

// Makes the rename itself durable: until the folder is flushed, a power cut
// can bring back the old directory entry after the save was reported done.
// Gives 0 or the error; a file system that cannot flush folders (EINVAL) or
// a folder we may not open for reading are no errors.
int flushFolder(const QByteArray& folder)
{
    const int fd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return 0;
    int error = 0;
    if (::fsync(fd) != 0 && errno != EINVAL)
        error = errno;
    ::close(fd);
    return error;
}

} // namespace

namespace TextFile {

bool isUtf8(const QByteArray& bytes)
{
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.constData());
    const qsizetype n = bytes.size();
    qsizetype i = 0;
    while (i < n) {
        // Plain ASCII eight bytes at a time: the common case.
        if (i + 8 <= n) {
            std::uint64_t word;
            std::memcpy(&word, p + i, 8);
            if ((word & 0x8080808080808080ULL) == 0) {
                i += 8;
                continue;
            }
        }
        const unsigned char c = p[i];
        int follow = 0;
        std::uint32_t cp = 0;
        if (c < 0x80) {
            ++i;
            continue;
        } else if ((c & 0xE0) == 0xC0) {
            follow = 1;
            cp = c & 0x1F;
        } else if ((c & 0xF0) == 0xE0) {
            follow = 2;
            cp = c & 0x0F;
        } else if ((c & 0xF8) == 0xF0) {
            follow = 3;
            cp = c & 0x07;
        } else {
            return false;
        }
        if (i + follow >= n)
            return false;
        for (int k = 1; k <= follow; ++k) {
            if ((p[i + k] & 0xC0) != 0x80)
                return false;
            cp = (cp << 6) | (p[i + k] & 0x3F);
        }
        static constexpr std::uint32_t minimum[4] = {0, 0x80, 0x800, 0x10000};
        if (cp < minimum[follow] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
            return false;
        i += follow + 1;
    }
    return true;
}

QString fromUtf8(QByteArrayView bytes)
{
    qsizetype marks = 0;
    while (bytes.sliced(marks * 3).startsWith(Utf8Mark))
        ++marks;
    if (marks == 0)
        return QString::fromUtf8(bytes);
    return QString(marks, QChar(0xFEFF)) + QString::fromUtf8(bytes.sliced(marks * 3));
}

QByteArray protectLeadingMark(QByteArray utf8)
{
    if (utf8.startsWith(Utf8Mark))
        utf8.prepend(Utf8Mark);
    return utf8;
}

QString decode(const QByteArray& raw)
{
    // The byte-order mark at the very start is no part of the text.
    const QByteArray bytes = raw.startsWith(Utf8Mark) ? raw.mid(3) : raw;
    if (isUtf8(bytes))
        return fromUtf8(bytes);
    QStringDecoder cp1252("windows-1252");
    if (cp1252.isValid())
        return cp1252.decode(bytes);
    return QString::fromLatin1(bytes);
}

QString readText(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        throw MorvexError(QStringLiteral("Cannot open file %1").arg(path));
    const QByteArray bytes = f.readAll();
    if (f.error() != QFileDevice::NoError)
        throw MorvexError(QStringLiteral("Read error on file %1. %2").arg(path, f.errorString()));
    return decode(bytes);
}

QString firstLine(const QString& text)
{
    for (qsizetype i = 0; i < text.size(); ++i)
        if (text.at(i) == u'\r' || text.at(i) == u'\n')
            return text.left(i);
    return text;
}

QStringList splitLines(const QString& text)
{
    QStringList lines;
    qsizetype start = 0;
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text.at(i);
        if (c == u'\r' || c == u'\n') {
            lines << text.mid(start, i - start);
            if (c == u'\r' && i + 1 < n && text.at(i + 1) == u'\n')
                ++i;
            start = i + 1;
        }
    }
    if (start < n)
        lines << text.mid(start);
    return lines;
}

QStringList readLines(const QString& path)
{
    return splitLines(readText(path));
}

QString temporaryName(qint64 pid, int attempt)
{
    return QLatin1String(TemporaryPrefix) + QString::number(pid) + u'.' + QString::number(attempt);
}

int removeStaleTemporaries(const QString& folder)
{
    if (folder.contains(QChar(0)))
        return 0;
    return removeStaleIn(QFile::encodeName(folder));
}

void writeAtomic(const QString& path, const QByteArray& bytes)
{
    // The system cuts a path at a NUL: the file renamed into place would be
    // another one than the one named.
    if (path.contains(QChar(0)))
        throw MorvexError(QStringLiteral("Cannot create file %1. A file name cannot hold a NUL character.")
                              .arg(QString(path).replace(QChar(0), u' ')));

    // A new file beside the old one, flushed to disk and renamed over it: a
    // crash or a power cut leaves either the old file or the new one, never
    // half of one. A link is followed, so the file it names is replaced.
    QFileInfo info(path);
    if (info.isSymLink() && !info.canonicalFilePath().isEmpty())
        info = QFileInfo(info.canonicalFilePath());
    const QByteArray target = QFile::encodeName(info.absoluteFilePath());
    auto failure = [&path](const char* what, int error) {
        return MorvexError(QStringLiteral("%1 %2").arg(QLatin1String(what), path)
            + (error ? QStringLiteral(". ") + QString::fromLocal8Bit(std::strerror(error)) : QString()));
    };
    // As with writing in place, a file that may not be written is refused.
    if (info.exists() && ::access(target.constData(), W_OK) != 0)
        throw MorvexError(QStringLiteral("Cannot create file %1").arg(path));

    const QByteArray folder = QFile::encodeName(info.absolutePath());
    // What an interrupted save left here goes first: it may be what fills
    // the disk.
    removeStaleIn(folder);

    QByteArray temp;
    int fd = -1;
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        temp = QFile::encodeName(info.absolutePath() + u'/' + temporaryName(::getpid(), attempt));
        fd = ::open(temp.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST)
            break;
    }
    if (fd < 0)
        throw MorvexError(QStringLiteral("Cannot create file %1").arg(path));
    auto fail = [&](int error) {
        ::close(fd);
        ::unlink(temp.constData());
        throw failure("Cannot write file", error);
    };
    // The new file keeps the old one's permissions.
    struct stat old {};
    if (::stat(target.constData(), &old) == 0)
        ::fchmod(fd, old.st_mode & 07777);
    const char* p = bytes.constData();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, p, size_t(left));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            fail(errno);
        }
        p += n;
        left -= n;
    }
    if (::fdatasync(fd) != 0)
        fail(errno);
    if (::close(fd) != 0) {
        const int error = errno;
        ::unlink(temp.constData());
        throw failure("Cannot write file", error);
    }
    if (::rename(temp.constData(), target.constData()) != 0) {
        const int error = errno;
        ::unlink(temp.constData());
        throw failure("Cannot write file", error);
    }
    if (const int error = flushFolder(folder))
        throw failure("Cannot write file", error);
}

void writeLines(const QString& path, const QStringList& lines)
{
    QByteArray out;
    for (const QString& line : lines) {
        // An item is one line: a line break inside it would make two items.
        out += firstLine(line).toUtf8();
        out += "\r\n";
    }
    writeAtomic(path, protectLeadingMark(std::move(out)));
}

} // namespace TextFile
