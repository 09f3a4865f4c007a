#include "core/io/TextFile.h"

#include "core/io/MorvexError.h"

#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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
        struct stat st { };
        if (::fstatat(fd, entry->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(st.st_mode))
            continue;
        if (::unlinkat(fd, entry->d_name, 0) == 0)
            ++removed;
    }
    ::closedir(dir);
    return removed;
}

// Sends every byte written to the file system that holds folder to the disk,
// at one flush however many files were written. Gives 0 or the error.
int flushFileSystemOf(const QByteArray& folder)
{
    const int fd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return errno;
    int error = 0;
    if (::syncfs(fd) != 0)
        error = errno;
    ::close(fd);
    return error;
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

bool isUtf8(QByteArrayView bytes)
{
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    const qsizetype n = bytes.size();
    qsizetype i = 0;
    while (i < n) {
#if defined(__SSE2__)
        // Plain ASCII, the common case, 32 bytes at a time.
        while (i + 32 <= n) {
            const __m128i low = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
            const __m128i high = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i + 16));
            if (_mm_movemask_epi8(_mm_or_si128(low, high)) != 0)
                break;
            i += 32;
        }
        // The text may end right here; what follows it in memory is no part
        // of it.
        if (i == n)
            break;
#endif
        // Plain ASCII eight bytes at a time.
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
    return fromWindows1252(bytes);
}

QString fromWindows1252(QByteArrayView bytes)
{
    QStringDecoder cp1252("windows-1252");
    if (cp1252.isValid())
        return cp1252.decode(bytes);
    return QString::fromLatin1(bytes);
}

QByteArray toWindows1252(const QString& text)
{
    QStringEncoder cp1252("windows-1252");
    if (cp1252.isValid())
        return cp1252.encode(text);
    return text.toLatin1();
}

namespace {

    QByteArray readBytes(const QString& path)
    {
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly))
            throw MorvexError(QStringLiteral("Cannot open file %1").arg(path));
        QByteArray bytes = f.readAll();
        if (f.error() != QFileDevice::NoError)
            throw MorvexError(QStringLiteral("Read error on file %1. %2").arg(path, f.errorString()));
        return bytes;
    }

} // namespace

QString readText(const QString& path)
{
    return decode(readBytes(path));
}

QString firstLine(const QString& text)
{
    return firstLine(QStringView(text)).toString();
}

QStringView firstLine(QStringView text)
{
    for (qsizetype i = 0; i < text.size(); ++i)
        if (text.at(i) == u'\r' || text.at(i) == u'\n')
            return text.first(i);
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

QString withLfBreaks(QString text)
{
    if (text.contains(u'\r'))
        text.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
    return text;
}

QStringList readLines(const QString& path)
{
    const QByteArray raw = readBytes(path);
    const QByteArrayView bytes = raw.startsWith(Utf8Mark) ? QByteArrayView(raw).sliced(3) : QByteArrayView(raw);
    if (!isUtf8(bytes))
        return splitLines(decode(raw));
    // UTF-8 is split as bytes and each line decoded alone: CR and LF never
    // occur inside another character, and a long list is read without
    // decoding it whole first.
    QStringList lines;
    const char* data = bytes.data();
    const qsizetype n = bytes.size();
    qsizetype start = 0;
    while (start < n) {
        qsizetype end = start;
        while (end < n && data[end] != '\r' && data[end] != '\n')
            ++end;
        lines << fromUtf8(bytes.sliced(start, end - start));
        if (end + 1 < n && data[end] == '\r' && data[end + 1] == '\n')
            ++end;
        start = end + 1;
    }
    return lines;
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

void Pieces::append(QByteArray bytes)
{
    if (bytes.isEmpty())
        return;
    m_owned.push_back(std::move(bytes));
    appendView(m_owned.back());
}

void Pieces::appendView(QByteArrayView bytes)
{
    if (bytes.isEmpty())
        return;
    m_views.push_back(bytes);
    m_size += bytes.size();
}

bool Pieces::startsWith(QByteArrayView prefix) const
{
    qsizetype matched = 0;
    for (const QByteArrayView v : m_views) {
        const qsizetype n = std::min(v.size(), prefix.size() - matched);
        if (v.first(n) != prefix.sliced(matched, n))
            return false;
        matched += n;
        if (matched == prefix.size())
            return true;
    }
    return false;
}

QByteArray Pieces::joined() const
{
    if (m_views.size() == 1 && !m_owned.empty())
        return m_owned.front();
    QByteArray out(m_size, Qt::Uninitialized);
    char* p = out.data();
    for (const QByteArrayView v : m_views) {
        std::memcpy(p, v.data(), size_t(v.size()));
        p += v.size();
    }
    return out;
}

namespace {

    // Writes every piece; gives 0 or the error.
    int writePieces(int fd, const Pieces& bytes)
    {
        const std::vector<QByteArrayView>& views = bytes.views();
        size_t next = 0;
        qsizetype doneInNext = 0; // bytes of views[next] already written
        while (next < views.size()) {
            iovec io[64];
            int count = 0;
            for (size_t i = next; i < views.size() && count < 64; ++i, ++count) {
                const qsizetype skip = i == next ? doneInNext : 0;
                io[count].iov_base = const_cast<char*>(views[i].data() + skip);
                io[count].iov_len = size_t(views[i].size() - skip);
            }
            ssize_t n = ::writev(fd, io, count);
            if (n < 0) {
                if (errno == EINTR)
                    continue;
                return errno;
            }
            while (n > 0 && next < views.size()) {
                const qsizetype left = views[next].size() - doneInNext;
                if (n >= left) {
                    n -= left;
                    ++next;
                    doneInNext = 0;
                } else {
                    doneInNext += n;
                    n = 0;
                }
            }
        }
        return 0;
    }

    // Whether the open file holds exactly these bytes.
    bool holdsExactly(int fd, const Pieces& bytes)
    {
        struct stat st { };
        if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size != bytes.size())
            return false;
        QByteArray buffer(qsizetype(1) << 16, Qt::Uninitialized);
        for (const QByteArrayView v : bytes.views()) {
            qsizetype at = 0;
            while (at < v.size()) {
                const ssize_t n = ::read(fd, buffer.data(), size_t(std::min(v.size() - at, buffer.size())));
                if (n < 0 && errno == EINTR)
                    continue;
                if (n <= 0 || std::memcmp(buffer.constData(), v.data() + at, size_t(n)) != 0)
                    return false;
                at += n;
            }
        }
        char extra;
        return ::read(fd, &extra, 1) == 0;
    }

    bool alreadyHolds(const QByteArray& target, const Pieces& bytes)
    {
        const int fd = ::open(target.constData(), O_RDONLY | O_CLOEXEC);
        if (fd < 0)
            return false;
        const bool same = holdsExactly(fd, bytes);
        ::close(fd);
        return same;
    }

} // namespace

struct AtomicWriteSet::Staged {
    QString path; // as the caller named it, for messages
    QByteArray target;
    QByteArray temp;
    QByteArray folder;
    int fd = -1;
    bool renamed = false;

    ~Staged()
    {
        if (fd >= 0)
            ::close(fd);
        if (!renamed && !temp.isEmpty())
            ::unlink(temp.constData());
    }
};

AtomicWriteSet::AtomicWriteSet(Flush flush, Links links)
    : m_flush(flush)
    , m_links(links)
{
}

AtomicWriteSet::~AtomicWriteSet() = default;

bool AtomicWriteSet::isEmpty() const
{
    return m_staged.empty();
}

namespace {

    MorvexError writeFailure(const QString& path, int error)
    {
        return MorvexError(QStringLiteral("Cannot write file %1").arg(path)
            + (error ? QStringLiteral(". ") + QString::fromLocal8Bit(std::strerror(error)) : QString()));
    }

} // namespace

bool AtomicWriteSet::stage(const QString& path, const Pieces& bytes, IfUnchanged ifUnchanged)
{
    Staged* staged = stageOpen(path, bytes, ifUnchanged);
    if (!staged)
        return false;
    settle(*staged);
    return true;
}

void AtomicWriteSet::settle(Staged& staged)
{
    if (m_flush == Flush::EachFile || staged.fd < 0)
        return;
    // The one flush of the file system in commit() takes its bytes along.
    if (::close(std::exchange(staged.fd, -1)) != 0) {
        const MorvexError failure = writeFailure(staged.path, errno);
        drop(staged); // a file whose bytes may be lost is not renamed into place
        throw failure;
    }
}

void AtomicWriteSet::drop(const Staged& staged)
{
    // Mostly the file staged last.
    for (auto it = m_staged.end(); it != m_staged.begin();) {
        --it;
        if (it->get() == &staged) {
            m_staged.erase(it);
            return;
        }
    }
}

AtomicWriteSet::Staged* AtomicWriteSet::stageOpen(const QString& path, const Pieces& bytes, IfUnchanged ifUnchanged)
{
    // The system cuts a path at a NUL: the file renamed into place would be
    // another one than the one named.
    if (path.contains(QChar(0)))
        throw MorvexError(QStringLiteral("Cannot create file %1. A file name cannot hold a NUL character.")
                              .arg(QString(path).replace(QChar(0), u' ')));

    // A new file beside the old one, flushed to disk and renamed over it: a
    // crash or a power cut leaves either the old file or the new one, never
    // half of one. A link is followed, so the file it names is replaced,
    // unless the link itself is to be replaced.
    QFileInfo info(path);
    const bool replacesLink = m_links == Links::Replace && info.isSymLink();
    if (info.isSymLink() && !replacesLink && !info.canonicalFilePath().isEmpty())
        info = QFileInfo(info.canonicalFilePath());
    auto staged = std::make_unique<Staged>();
    staged->path = path;
    staged->target = QFile::encodeName(info.absoluteFilePath());
    // As with writing in place, a file that may not be written is refused.
    if (!replacesLink && info.exists() && ::access(staged->target.constData(), W_OK) != 0)
        throw MorvexError(QStringLiteral("Cannot create file %1").arg(path));
    // A rewrite with the same bytes would cost a flush to disk and change
    // nothing a reader can see.
    if (ifUnchanged == IfUnchanged::Skip && !replacesLink && alreadyHolds(staged->target, bytes))
        return nullptr;

    staged->folder = QFile::encodeName(info.absolutePath());
    // What an interrupted save left here goes first: it may be what fills
    // the disk.
    if (std::find(m_cleanedFolders.begin(), m_cleanedFolders.end(), staged->folder) == m_cleanedFolders.end()) {
        removeStaleIn(staged->folder);
        m_cleanedFolders.push_back(staged->folder);
    }

    // Each temporary of the process takes a number of its own: a set may
    // hold thousands of them in one folder at once.
    static std::atomic<unsigned> nextNumber{0};
    for (int attempt = 0; attempt < 100 && staged->fd < 0; ++attempt) {
        const int number = int(nextNumber.fetch_add(1) & unsigned(INT_MAX));
        staged->temp = QFile::encodeName(info.absolutePath() + u'/' + temporaryName(::getpid(), number));
        staged->fd = ::open(staged->temp.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (staged->fd < 0 && errno != EEXIST)
            break;
    }
    if (staged->fd < 0) {
        staged->temp.clear(); // not ours
        throw MorvexError(QStringLiteral("Cannot create file %1").arg(path));
    }
    // The new file keeps the old one's permissions (not those of a file
    // that a replaced link names).
    struct stat old { };
    if (!replacesLink && ::stat(staged->target.constData(), &old) == 0)
        ::fchmod(staged->fd, old.st_mode & 07777);
    if (const int error = writePieces(staged->fd, bytes))
        throw writeFailure(path, error);
    // The disk starts on this file while the next ones are written; the
    // flush in commit() then finds little left to wait for. Only a hint, and
    // none for a set flushed at once, whose files the disk takes together.
    if (bytes.size() > 0 && m_flush == Flush::EachFile)
        ::sync_file_range(staged->fd, 0, 0, SYNC_FILE_RANGE_WRITE);
    m_staged.push_back(std::move(staged));
    return m_staged.back().get();
}

void AtomicWriteSet::commit(const QStringList& renameFirst)
{
    // Taken out first: whatever happens below, the set is empty afterwards,
    // and what was not renamed is removed when these go.
    const std::vector<std::unique_ptr<Staged>> staged = std::move(m_staged);
    m_staged.clear();
    m_cleanedFolders.clear();

    // Every file's bytes are on the disk before any of them is renamed: a
    // rename that reached the disk before its file's bytes would leave an
    // empty or partial file after a power cut.
    for (const auto& s : staged) {
        if (s->fd < 0)
            continue;
        if (::fdatasync(s->fd) != 0)
            throw writeFailure(s->path, errno);
        const int fd = std::exchange(s->fd, -1);
        if (::close(fd) != 0)
            throw writeFailure(s->path, errno);
    }
    if (m_flush == Flush::FileSystemOnce) {
        std::vector<QByteArray> synced;
        for (const auto& s : staged) {
            if (std::find(synced.begin(), synced.end(), s->folder) != synced.end())
                continue;
            synced.push_back(s->folder);
            if (const int error = flushFileSystemOf(s->folder))
                throw writeFailure(s->path, error);
        }
    }

    std::vector<Staged*> order;
    for (const QString& path : renameFirst)
        for (const auto& s : staged)
            if (s->path == path && std::find(order.begin(), order.end(), s.get()) == order.end())
                order.push_back(s.get());
    for (const auto& s : staged)
        if (std::find(order.begin(), order.end(), s.get()) == order.end())
            order.push_back(s.get());

    // Until its folder is flushed, a power cut can bring back the old entry
    // of a file whose save was already reported as done.
    std::vector<QByteArray> folders;
    auto flushFolders = [&folders]() {
        int first = 0;
        for (const QByteArray& folder : folders)
            if (const int error = flushFolder(folder); error && !first)
                first = error;
        return first;
    };
    for (Staged* s : order) {
        if (::rename(s->temp.constData(), s->target.constData()) != 0) {
            const int error = errno;
            if (m_flush != Flush::None)
                flushFolders();
            throw writeFailure(s->path, error);
        }
        s->renamed = true;
        if (std::find(folders.begin(), folders.end(), s->folder) == folders.end())
            folders.push_back(s->folder);
    }
    if (m_flush == Flush::None)
        return;
    if (const int error = flushFolders())
        throw writeFailure(order.back()->path, error);
}

AtomicFileWriter::AtomicFileWriter(AtomicWriteSet& set, const QString& path)
    : m_set(set)
    , m_path(path)
{
    m_staged = m_set.stageOpen(path, Pieces(), AtomicWriteSet::IfUnchanged::Rewrite);
}

AtomicFileWriter::~AtomicFileWriter()
{
    if (m_staged)
        m_set.drop(*m_staged);
}

void AtomicFileWriter::write(QByteArrayView bytes)
{
    if (!m_staged) // finished already
        throw writeFailure(m_path, EBADF);
    Pieces piece;
    piece.appendView(bytes);
    if (const int error = writePieces(m_staged->fd, piece))
        throw writeFailure(m_path, error);
    m_size += bytes.size();
}

void AtomicFileWriter::finish()
{
    if (!m_staged)
        return;
    AtomicWriteSet::Staged& staged = *std::exchange(m_staged, nullptr);
    if (m_size > 0 && staged.fd >= 0 && m_set.m_flush == AtomicWriteSet::Flush::EachFile)
        ::sync_file_range(staged.fd, 0, 0, SYNC_FILE_RANGE_WRITE);
    m_set.settle(staged);
}

void writeAtomic(const QString& path, const Pieces& bytes)
{
    AtomicWriteSet set;
    set.stage(path, bytes);
    set.commit();
}

void writeAtomic(const QString& path, const QByteArray& bytes)
{
    writeAtomic(path, Pieces(bytes));
}

void writeAtomicUnflushed(const QString& path, const QByteArray& bytes)
{
    writeAtomicUnflushed(path, Pieces(bytes));
}

void writeAtomicUnflushed(const QString& path, const Pieces& bytes)
{
    AtomicWriteSet set(AtomicWriteSet::Flush::None);
    set.stage(path, bytes);
    set.commit();
}

QByteArray linesBytes(const QStringList& lines)
{
    // Sized for the common case of ASCII items and filled in one pass: the
    // profile lists hold an entry per profile and are rewritten whole.
    qsizetype total = 0;
    for (const QString& line : lines)
        total += line.size() + 2;
    QByteArray out(total, Qt::Uninitialized);
    qsizetype used = 0;
    for (const QString& line : lines) {
        // An item is one line: a line break inside it would make two items.
        const QChar* c = line.constData();
        const qsizetype n = line.size();
        if (out.size() - used < n + 2)
            out.resize(std::max(out.size() * 2, used + n + 2));
        qsizetype i = 0;
        char* p = out.data() + used;
        for (; i < n && c[i].unicode() < 0x80; ++i) {
            if (c[i] == u'\r' || c[i] == u'\n')
                break;
            p[i] = char(c[i].unicode());
        }
        used += i;
        if (i < n && c[i] != u'\r' && c[i] != u'\n') {
            const QByteArray rest = firstLine(QStringView(line)).sliced(i).toUtf8();
            if (out.size() - used < rest.size() + 2)
                out.resize(std::max(out.size() * 2, used + rest.size() + 2));
            std::memcpy(out.data() + used, rest.constData(), size_t(rest.size()));
            used += rest.size();
        }
        if (out.size() - used < 2)
            out.resize(used + 2);
        out[used++] = '\r';
        out[used++] = '\n';
    }
    out.truncate(used);
    return protectLeadingMark(std::move(out));
}

QByteArray lfLinesBytes(QStringView text)
{
    const QByteArray utf8 = text.toUtf8();
    QByteArray out(utf8.size() + utf8.count('\n') + 2, Qt::Uninitialized);
    char* p = out.data();
    for (const char c : utf8) {
        if (c == '\n')
            *p++ = '\r';
        *p++ = c;
    }
    *p++ = '\r';
    *p = '\n';
    return out;
}

void writeLines(const QString& path, const QStringList& lines)
{
    writeAtomic(path, linesBytes(lines));
}

} // namespace TextFile
