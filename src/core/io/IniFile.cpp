#include "core/io/IniFile.h"

#include "core/io/MorvexError.h"
#include "core/io/TextFile.h"

#include <QFile>
#include <QVarLengthArray>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A line cut after MaxLine characters (not bytes): only lines longer in
// bytes can be too long, so only they are decoded.
QByteArrayView cutLine(QByteArrayView line)
{
    if (line.size() <= IniFile::MaxLine)
        return line;
    qsizetype chars = 0;
    for (qsizetype i = 0; i < line.size(); ++i) {
        // Count the first byte of every UTF-8 sequence.
        if ((static_cast<unsigned char>(line[i]) & 0xC0) != 0x80) {
            if (chars == IniFile::MaxLine)
                return line.first(i);
            ++chars;
        }
    }
    return line;
}

// The first n characters, never splitting a surrogate pair.
QStringView leftView(QStringView text, qsizetype n)
{
    if (text.size() <= n)
        return text;
    if (n > 0 && text[n - 1].isHighSurrogate())
        --n;
    return text.first(n);
}

QString leftChars(const QString& text, qsizetype n)
{
    return text.size() <= n ? text : leftView(text, n).toString();
}

QByteArray cutOwned(const QString& text)
{
    return leftChars(text, IniFile::MaxLine).toUtf8();
}

// Written texts end at their first line break: a line break inside a value
// would start a new line of the file, and with it a new key or section.
using TextFile::firstLine;

// A name as the file gives it back. UTF-8 cannot hold a lone surrogate, so
// the file holds another character in its place; a name compared or kept
// with the surrogate would never be found again once written.
QString asStored(const QString& name)
{
    return name.isValidUtf16() ? name : QString::fromUtf8(name.toUtf8());
}

// A section name as its section line can hold it.
QString sectionName(const QString& name)
{
    return asStored(leftChars(firstLine(name), IniFile::MaxLine - 2));
}

char asciiLower(char c)
{
    return (c >= 'A' && c <= 'Z') ? char(c + 32) : c;
}

bool isAscii(QByteArrayView v)
{
    for (char c : v)
        if (static_cast<unsigned char>(c) >= 0x80)
            return false;
    return true;
}

bool isAscii(QStringView v)
{
    for (QChar c : v)
        if (c.unicode() >= 0x80)
            return false;
    return true;
}

// A line being built: long enough for any line the file holds (255
// characters of at most three bytes each) without allocating.
using LineBuffer = QVarLengthArray<char, qsizetype{4} * IniFile::MaxLine>;

// The text up to its first line break, as a view: no copy of the string.
QStringView firstLineView(const QString& text)
{
    const QChar* c = text.constData();
    for (qsizetype i = 0; i < text.size(); ++i)
        if (c[i] == u'\r' || c[i] == u'\n')
            return QStringView(text).first(i);
    return text;
}

// Appends text as UTF-8.
void appendUtf8(LineBuffer& out, QStringView text)
{
    const qsizetype start = out.size();
    out.resize(start + text.size());
    char* p = out.data() + start;
    qsizetype i = 0;
    for (; i < text.size() && text[i].unicode() < 0x80; ++i)
        p[i] = char(text[i].unicode());
    out.resize(start + i);
    if (i < text.size()) {
        const QByteArray rest = text.sliced(i).toUtf8();
        out.append(rest.constData(), rest.size());
    }
}

// The line "key=value" cut to MaxLine characters, for a key of ASCII
// characters that leaves room for the "=": the same bytes as cutting the
// whole text, without building it.
void asciiKeyLine(LineBuffer& out, QByteArrayView key, QStringView value)
{
    out.append(key.data(), key.size());
    out.append('=');
    appendUtf8(out, leftView(value, IniFile::MaxLine - 1 - key.size()));
}

void asciiKeyLine(LineBuffer& out, QStringView key, QStringView value)
{
    appendUtf8(out, key);
    out.append('=');
    appendUtf8(out, leftView(value, IniFile::MaxLine - 1 - key.size()));
}

void anyKeyLine(LineBuffer& out, const QString& key, QStringView value)
{
    const QByteArray line = cutOwned(key + u'=' + value.toString());
    out.append(line.constData(), line.size());
}

// Whether the text before the line's first "=" is the key, case aside.
bool anyKeyMatches(QByteArrayView line, const QString& key)
{
    const qsizetype eq = line.indexOf('=');
    if (eq < 0)
        return false;
    return TextFile::fromUtf8(line.first(eq)).compare(key, Qt::CaseInsensitive) == 0;
}

// One line of the file and how it ended.
struct RawLine {
    QByteArrayView text;
    bool crlf; // ended by CR LF (not a lone CR or LF, not the end of the file)
};

bool isSectionLine(QByteArrayView raw)
{
    const QByteArrayView l = cutLine(raw);
    return l.size() >= 2 && l.front() == '[' && l.back() == ']';
}

} // namespace

IniFile::IniFile(const QString& path)
    : m_path(path)
{
    // A name the system would cut at a NUL names another file.
    if (path.isEmpty() || path.contains(QChar(0)))
        return;
    const QByteArray name = QFile::encodeName(path);
    const int fd = ::open(name.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        // Only a file that is there and cannot be opened is an error.
        struct stat st { };
        if (::stat(name.constData(), &st) != 0)
            return;
        throw MorvexError(QStringLiteral("Cannot open file %1").arg(path));
    }
    struct stat st { };
    if (::fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) {
        ::close(fd);
        throw MorvexError(QStringLiteral("Cannot open file %1").arg(path));
    }
    // One byte more than the file holds, so that the end is seen at once.
    QByteArray raw(qsizetype(st.st_size) + 1, Qt::Uninitialized);
    qsizetype used = 0;
    for (;;) {
        if (used == raw.size())
            raw.resize(raw.size() * 2 + 4096); // the file grew meanwhile
        const ssize_t n = ::read(fd, raw.data() + used, size_t(raw.size() - used));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            const int error = errno;
            ::close(fd);
            throw MorvexError(
                QStringLiteral("Read error on file %1. %2").arg(path, QString::fromLocal8Bit(std::strerror(error))));
        }
        if (n == 0)
            break;
        used += n;
    }
    ::close(fd);
    raw.truncate(used);
    parse(std::move(raw));
}

IniFile IniFile::fromBytes(const QString& path, QByteArray bytes)
{
    IniFile ini;
    ini.m_path = path;
    ini.parse(std::move(bytes));
    return ini;
}

void IniFile::parse(QByteArray raw)
{
    m_raw = std::move(raw);
    // Only the byte-order mark at the very start is no part of the text; a
    // U+FEFF anywhere else belongs to the name or value that holds it.
    m_readAsWindows1252 = !TextFile::isUtf8(m_raw);
    if (m_readAsWindows1252)
        m_raw = TextFile::decode(m_raw).toUtf8(); // skips the mark itself
    else if (m_raw.startsWith("\xEF\xBB\xBF"))
        m_raw.remove(0, 3);

    // One pass over the lines. A section's lines are gathered apart first
    // and then given to it in one piece, so a large store costs one
    // allocation per section.
    const char* data = m_raw.constData();
    const qsizetype n = m_raw.size();
    std::vector<RawLine> pending; // the lines of the section being read
    pending.reserve(64);
    bool inSection = false;
    RawLine head{};
    auto endSection = [&] {
        const QByteArrayView headText = cutLine(head.text);
        const QByteArrayView nameBytes = headText.sliced(1, headText.size() - 2);
        Section section{TextFile::fromUtf8(nameBytes), nameBytes, {}, {}, {}};
        size_t keyLines = 0;
        for (const RawLine& l : pending)
            keyLines += l.text.isEmpty() ? 0 : 1;
        // Whether the section stands exactly as it would be written back:
        // nothing cut, CR LF line ends, no empty line but the one at its end.
        bool asWritten = headText.size() == head.text.size() && head.crlf && pending.size() == keyLines + 1
            && pending.back().text.isEmpty() && pending.back().crlf;
        section.lines.reserve(keyLines);
        for (const RawLine& l : pending) {
            if (l.text.isEmpty())
                continue;
            // Lines count up to their 255th character.
            const QByteArrayView cut = cutLine(l.text);
            asWritten = asWritten && l.crlf && cut.size() == l.text.size();
            section.lines.push_back(cut);
        }
        if (asWritten) {
            const char* end = pending.back().text.data() + 2;
            section.unchanged = QByteArrayView(head.text.data(), end - head.text.data());
        }
        m_sections.push_back(std::move(section));
        pending.clear();
    };
    qsizetype start = 0;
    while (start < n) {
        // The line ends at the first LF or CR.
        const char* lf = static_cast<const char*>(std::memchr(data + start, '\n', size_t(n - start)));
        qsizetype end = lf ? lf - data : n;
        if (const void* cr = std::memchr(data + start, '\r', size_t(end - start)))
            end = static_cast<const char*>(cr) - data;
        const bool crlf = end + 1 < n && data[end] == '\r' && data[end + 1] == '\n';
        const RawLine line{QByteArrayView(data + start, end - start), crlf};
        start = end + (crlf ? 2 : 1);
        if (!line.text.isEmpty() && line.text.front() == '[' && isSectionLine(line.text)) {
            if (inSection)
                endSection();
            head = line;
            inSection = true;
        } else if (inSection) {
            pending.push_back(line);
        } else {
            // Lines before the first section mean nothing to the program,
            // but they are kept as they stand when the file is written back.
            m_preamble.push_back(line.text);
        }
    }
    if (inSection)
        endSection();
}

IniFile::Line IniFile::own(QByteArrayView bytes)
{
    // One allocation for many lines: a batch of saves writes thousands.
    constexpr qsizetype BlockSize = qsizetype{64} * 1024;
    if (m_owned.empty() || m_owned.back().capacity() - m_owned.back().size() < bytes.size()) {
        m_owned.emplace_back();
        m_owned.back().reserve(std::max(BlockSize, bytes.size()));
    }
    QByteArray& block = m_owned.back();
    const qsizetype at = block.size();
    block.resize(at + bytes.size()); // within its capacity: the block does not move
    char* p = block.data() + at;
    std::memcpy(p, bytes.data(), size_t(bytes.size()));
    return QByteArrayView(p, bytes.size());
}

namespace {

// The simple case folding of the character at i (a surrogate pair taken
// whole); i moves past it.
char32_t foldedAt(QStringView s, qsizetype& i)
{
    const char16_t c = s[i].unicode();
    if (c < 0x80) {
        ++i;
        return (c >= u'A' && c <= u'Z') ? char32_t(c + 32) : char32_t(c);
    }
    if (QChar::isHighSurrogate(c) && i + 1 < s.size() && s[i + 1].isLowSurrogate()) {
        const char32_t pair = QChar::surrogateToUcs4(c, s[i + 1].unicode());
        i += 2;
        return QChar::toCaseFolded(pair);
    }
    ++i;
    return QChar::toCaseFolded(char32_t(c));
}

// A hash of the folded characters: names that match hash alike.
quint32 foldedHash(QStringView s)
{
    quint32 h = 2166136261u;
    for (qsizetype i = 0; i < s.size();) {
        const char16_t c = s[i].unicode();
        if (c < 0x80) {
            // ASCII, the usual case, folded here without a call.
            h = (h ^ quint32((c >= u'A' && c <= u'Z') ? c + 32 : c)) * 16777619u;
            ++i;
        } else {
            h = (h ^ quint32(foldedAt(s, i))) * 16777619u;
        }
    }
    return h ^ (h >> 15);
}

} // namespace

bool IniFile::namesMatch(QStringView a, QStringView b)
{
    qsizetype i = 0;
    qsizetype j = 0;
    while (i < a.size() && j < b.size())
        if (foldedAt(a, i) != foldedAt(b, j))
            return false;
    return i == a.size() && j == b.size();
}

qint16 IniFile::keyLength(QByteArrayView line)
{
    for (qsizetype i = 0; i < line.size(); ++i) {
        const char c = line[i];
        if (c == '=')
            return qint16(i);
        if (static_cast<unsigned char>(c) >= 0x80)
            return line.indexOf('=', i) < 0 ? NoKey : OtherKey;
    }
    return NoKey;
}

void IniFile::buildIndex() const
{
    size_t size = 16;
    while (size < 2 * m_sections.size() + 2)
        size *= 2;
    m_slots.assign(size, Slot{});
    for (size_t i = 0; i < m_sections.size(); ++i)
        indexSection(int(i), foldedHash(m_sections[i].name));
    m_indexed = true;
}

void IniFile::indexSection(int section, quint32 hash) const
{
    const size_t mask = m_slots.size() - 1;
    for (size_t at = hash & mask;; at = (at + 1) & mask) {
        Slot& slot = m_slots[at];
        if (slot.section < 0) {
            slot = Slot{hash, section};
            return;
        }
        // An earlier section of the same name is the one found.
        if (slot.hash == hash && namesMatch(m_sections[slot.section].name, m_sections[section].name))
            return;
    }
}

int IniFile::findSection(const QString& asked) const
{
    if (m_lastFound >= 0 && asked == m_lastAsked)
        return m_lastFound;
    if (!m_indexed)
        buildIndex();
    // Names are compared as a section line can hold them, so a long name
    // finds the section it was written under.
    const QString name = sectionName(asked);
    const quint32 hash = foldedHash(name);
    const size_t mask = m_slots.size() - 1;
    for (size_t at = hash & mask;; at = (at + 1) & mask) {
        const Slot& slot = m_slots[at];
        if (slot.section < 0)
            return -1;
        if (slot.hash == hash && namesMatch(m_sections[slot.section].name, name)) {
            m_lastAsked = asked;
            m_lastFound = slot.section;
            return m_lastFound;
        }
    }
}

int IniFile::findKey(const Section& s, const QString& asked) const
{
    const bool ascii = isAscii(QStringView(asked));
    const QString key = ascii ? asked : asStored(asked);
    if (!s.measured()) {
        s.keyLengths.resize(s.lines.size());
        for (size_t i = 0; i < s.lines.size(); ++i)
            s.keyLengths[i] = keyLength(s.lines[i]);
    }
    // A line whose key is all ASCII matches an ASCII key only with its
    // length, compared byte by byte without decoding; any other is decoded.
    const qsizetype n = key.size();
    const QChar* k = key.constData();
    for (size_t i = 0; i < s.lines.size(); ++i) {
        const qint16 length = s.keyLengths[i];
        if (length == NoKey)
            continue;
        if (length == OtherKey || !ascii) {
            // Characters beyond ASCII may fold to ASCII ones and back.
            if (anyKeyMatches(s.lines[i], key))
                return int(i);
        } else if (length == n) {
            const char* b = s.lines[i].data();
            qsizetype j = 0;
            while (j < n && asciiLower(b[j]) == asciiLower(char(k[j].unicode())))
                ++j;
            if (j == n)
                return int(i);
        }
    }
    return -1;
}

QStringList IniFile::sections() const
{
    QStringList out;
    out.reserve(qsizetype(m_sections.size()));
    for (const Section& s : m_sections)
        out << s.name;
    return out;
}

bool IniFile::sectionExists(const QString& section) const
{
    return findSection(section) >= 0;
}

QStringList IniFile::keys(const QString& section) const
{
    QStringList out;
    const int si = findSection(section);
    if (si < 0)
        return out;
    for (const Line& line : m_sections[si].lines) {
        const qsizetype eq = line.indexOf('=');
        out << TextFile::fromUtf8(eq < 0 ? line : line.first(eq));
    }
    return out;
}

bool IniFile::valueExists(const QString& section, const QString& key) const
{
    const int si = findSection(section);
    return si >= 0 && findKey(m_sections[si], key) >= 0;
}

QString IniFile::readString(const QString& section, const QString& key, const QString& def) const
{
    const int si = findSection(section);
    if (si < 0)
        return def;
    const int ki = findKey(m_sections[si], key);
    if (ki < 0)
        return def;
    const QByteArrayView line = m_sections[si].lines[ki];
    return TextFile::fromUtf8(line.sliced(line.indexOf('=') + 1));
}

void IniFile::writeString(const QString& section, const QString& key, const QString& value)
{
    int si = findSection(section);
    if (si < 0) {
        const QString name = sectionName(section);
        si = int(m_sections.size());
        m_sections.push_back(Section{name, own(name.toUtf8()), {}, {}, {}});
        if (m_indexed && 2 * m_sections.size() + 2 > m_slots.size())
            buildIndex(); // twice the size
        else if (m_indexed)
            indexSection(si, foldedHash(name));
        m_lastAsked = section;
        m_lastFound = si;
        m_modified = true;
    }
    Section& s = m_sections[si];
    const QStringView text = firstLineView(value);
    LineBuffer line;
    const int ki = findKey(s, key);
    if (ki >= 0) {
        const QByteArrayView old = s.lines[ki];
        const QByteArrayView keyAsWritten = old.first(old.indexOf('='));
        if (keyAsWritten.size() < MaxLine && isAscii(keyAsWritten))
            asciiKeyLine(line, keyAsWritten, text);
        else
            anyKeyLine(line, TextFile::fromUtf8(keyAsWritten), text);
        // Most saves write back what stands.
        if (QByteArrayView(line.constData(), line.size()) != old) {
            s.lines[ki] = own(QByteArrayView(line.constData(), line.size())); // the same key
            s.unchanged = {};
            m_modified = true;
        }
        return;
    }
    const QStringView keyText = firstLineView(key);
    if (keyText.size() < MaxLine && isAscii(keyText))
        asciiKeyLine(line, keyText, text);
    else
        anyKeyLine(line, keyText.toString(), text);
    addLine(s, QByteArrayView(line.constData(), line.size()));
    s.unchanged = {};
    m_modified = true;
}

void IniFile::addLine(Section& s, QByteArrayView bytes)
{
    const bool measured = s.measured();
    s.lines.push_back(own(bytes));
    if (measured)
        s.keyLengths.push_back(keyLength(s.lines.back()));
}

void IniFile::eraseSection(const QString& section)
{
    const int si = findSection(section);
    if (si < 0)
        return;
    m_sections.erase(m_sections.begin() + si);
    // Every later section moved, and a later one of the same name may now
    // be the first: the index is made again when next needed.
    m_slots.clear();
    m_indexed = false;
    m_lastFound = -1;
    m_modified = true;
}

void IniFile::deleteKey(const QString& section, const QString& key)
{
    const int si = findSection(section);
    if (si < 0)
        return;
    const int ki = findKey(m_sections[si], key);
    if (ki < 0)
        return;
    Section& s = m_sections[si];
    if (s.measured())
        s.keyLengths.erase(s.keyLengths.begin() + ki);
    s.lines.erase(s.lines.begin() + ki);
    s.unchanged = {};
    m_modified = true;
}

TextFile::Pieces IniFile::pieces() const
{
    TextFile::Pieces out;
    // A text that begins with U+FEFF gets a byte-order mark before it, so
    // that reading, which skips the mark, keeps the character.
    static const QByteArray mark("\xEF\xBB\xBF");
    if (!m_preamble.empty() && m_preamble.front().startsWith(mark))
        out.appendView(mark);

    // Runs of unchanged sections that follow each other in the file go as
    // one view; each stretch of changed ones is written out into one buffer,
    // sized first and then filled.
    QByteArray preamble;
    for (const QByteArrayView l : m_preamble) {
        preamble += l;
        preamble += "\r\n";
    }
    out.append(std::move(preamble));
    const size_t count = m_sections.size();
    size_t i = 0;
    while (i < count) {
        if (!m_sections[i].unchanged.isEmpty()) {
            const char* run = m_sections[i].unchanged.data();
            qsizetype runSize = 0;
            while (i < count && m_sections[i].unchanged.data() == run + runSize && !m_sections[i].unchanged.isEmpty())
                runSize += m_sections[i++].unchanged.size();
            out.appendView(QByteArrayView(run, runSize));
            continue;
        }
        size_t end = i;
        qsizetype size = 0;
        for (; end < count && m_sections[end].unchanged.isEmpty(); ++end) {
            size += m_sections[end].nameBytes.size() + 6;
            for (const Line& l : m_sections[end].lines)
                size += l.size() + 2;
        }
        QByteArray rebuilt(size, Qt::Uninitialized);
        char* p = rebuilt.data();
        auto put = [&p](QByteArrayView bytes) {
            std::memcpy(p, bytes.data(), size_t(bytes.size()));
            p += bytes.size();
        };
        for (; i < end; ++i) {
            const Section& s = m_sections[i];
            put("[");
            put(s.nameBytes);
            put("]\r\n");
            for (const Line& l : s.lines) {
                put(l);
                put("\r\n");
            }
            put("\r\n");
        }
        out.append(std::move(rebuilt));
    }
    return out;
}

QByteArray IniFile::serialise() const
{
    return pieces().joined();
}

void IniFile::save()
{
    if (!m_modified)
        return;
    TextFile::writeAtomic(m_path, pieces());
    m_modified = false;
}
