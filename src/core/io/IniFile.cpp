#include "core/io/IniFile.h"

#include "core/io/MorvexError.h"
#include "core/io/TextFile.h"

#include <QFile>
#include <QFileInfo>
#include <cstring>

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
QString leftChars(const QString& text, int n)
{
    if (text.size() <= n)
        return text;
    if (n > 0 && text.at(n - 1).isHighSurrogate())
        --n;
    return text.left(n);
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

} // namespace

IniFile::IniFile(const QString& path)
    : m_path(path)
{
    if (!QFileInfo::exists(path))
        return;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        throw MorvexError(QStringLiteral("Cannot open file %1").arg(path));
    QByteArray raw = f.readAll();
    if (f.error() != QFileDevice::NoError)
        throw MorvexError(QStringLiteral("Read error on file %1. %2").arg(path, f.errorString()));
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
    if (!TextFile::isUtf8(m_raw))
        m_raw = TextFile::decode(m_raw).toUtf8(); // skips the mark itself
    else if (m_raw.startsWith("\xEF\xBB\xBF"))
        m_raw.remove(0, 3);

    // First the line boundaries, then each section's lines in one go, so a
    // large store costs one allocation per section.
    const char* data = m_raw.constData();
    const qsizetype n = m_raw.size();
    std::vector<QByteArrayView> lines;
    lines.reserve(size_t(n / 24 + 16));
    qsizetype start = 0;
    while (start < n) {
        // The line ends at the first LF or CR.
        const char* lf = static_cast<const char*>(std::memchr(data + start, '\n', size_t(n - start)));
        qsizetype end = lf ? lf - data : n;
        if (const void* cr = std::memchr(data + start, '\r', size_t(end - start)))
            end = static_cast<const char*>(cr) - data;
        lines.push_back(QByteArrayView(data + start, end - start));
        if (end < n && data[end] == '\r' && end + 1 < n && data[end + 1] == '\n')
            ++end;
        start = end + 1;
    }

    // Lines count up to their 255th character; lines before the first
    // section are kept whole.
    auto isSectionLine = [](QByteArrayView raw) {
        const QByteArrayView l = cutLine(raw);
        return l.size() >= 2 && l.front() == '[' && l.back() == ']';
    };
    size_t i = 0;
    // Lines before the first section mean nothing to the program, but they
    // are kept as they stand when the file is written back.
    while (i < lines.size() && !isSectionLine(lines[i]))
        m_preamble.push_back(lines[i++]);
    while (i < lines.size()) {
        const QByteArrayView head = cutLine(lines[i]);
        Section section{TextFile::fromUtf8(head.sliced(1, head.size() - 2)), {}};
        size_t j = ++i;
        size_t keyLines = 0;
        for (; j < lines.size() && !isSectionLine(lines[j]); ++j)
            keyLines += lines[j].isEmpty() ? 0 : 1;
        section.lines.reserve(keyLines);
        for (; i < j; ++i)
            if (!lines[i].isEmpty())
                section.lines.push_back(Line{cutLine(lines[i])});
        m_sections.push_back(std::move(section));
    }
}

IniFile::Line IniFile::own(QByteArray bytes)
{
    m_owned.push_back(std::move(bytes));
    return Line{QByteArrayView(m_owned.back())};
}

bool IniFile::keyMatches(QByteArrayView line, const QString& key, const QByteArray& keyUtf8)
{
    const qsizetype eq = line.indexOf('=');
    if (eq < 0)
        return false;
    const QByteArrayView lineKey = line.first(eq);
    if (isAscii(keyUtf8) && isAscii(lineKey)) {
        if (lineKey.size() != keyUtf8.size())
            return false;
        for (qsizetype i = 0; i < lineKey.size(); ++i)
            if (asciiLower(lineKey[i]) != asciiLower(keyUtf8[i]))
                return false;
        return true;
    }
    return TextFile::fromUtf8(lineKey).compare(key, Qt::CaseInsensitive) == 0;
}

int IniFile::findSection(const QString& asked) const
{
    // Names are compared as a section line can hold them, so a long name
    // finds the section it was written under.
    const QString name = sectionName(asked);
    auto matches = [&name](const QString& candidate) {
        // Case-insensitive comparison folds character by character, so names
        // of another length never match; checking that first keeps a scan
        // over thousands of sections cheap.
        return candidate.size() == name.size() && candidate.compare(name, Qt::CaseInsensitive) == 0;
    };
    // A record is read or written key after key: the section found last is
    // nearly always the one asked for again. It counts only if no earlier
    // section has the same name, which holds when it was found by a scan.
    if (m_lastFound >= 0 && size_t(m_lastFound) < m_sections.size() && matches(m_sections[m_lastFound].name))
        return m_lastFound;
    for (size_t i = 0; i < m_sections.size(); ++i) {
        if (matches(m_sections[i].name)) {
            m_lastFound = int(i);
            return m_lastFound;
        }
    }
    return -1;
}

int IniFile::findKey(const Section& s, const QString& asked) const
{
    const QString key = asStored(asked);
    const QByteArray keyUtf8 = key.toUtf8();
    for (size_t i = 0; i < s.lines.size(); ++i)
        if (keyMatches(s.lines[i].bytes(), key, keyUtf8))
            return int(i);
    return -1;
}

QStringList IniFile::sections() const
{
    QStringList out;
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
        const QByteArrayView b = line.bytes();
        const qsizetype eq = b.indexOf('=');
        out << TextFile::fromUtf8(eq < 0 ? b : b.first(eq));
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
    const QByteArrayView line = m_sections[si].lines[ki].bytes();
    return TextFile::fromUtf8(line.sliced(line.indexOf('=') + 1));
}

void IniFile::writeString(const QString& section, const QString& key, const QString& value)
{
    int si = findSection(section);
    if (si < 0) {
        m_sections.push_back(Section{sectionName(section), {}});
        si = int(m_sections.size()) - 1;
        m_modified = true;
    }
    Section& s = m_sections[si];
    const int ki = findKey(s, key);
    if (ki >= 0) {
        const QByteArrayView old = s.lines[ki].bytes();
        const QString keyAsWritten = TextFile::fromUtf8(old.first(old.indexOf('=')));
        QByteArray line = cutOwned(keyAsWritten + u'=' + firstLine(value));
        if (QByteArrayView(line) != old) {
            s.lines[ki] = own(std::move(line));
            m_modified = true;
        }
        return;
    }
    s.lines.push_back(own(cutOwned(firstLine(key) + u'=' + firstLine(value))));
    m_modified = true;
}

void IniFile::eraseSection(const QString& section)
{
    const int si = findSection(section);
    if (si < 0)
        return;
    m_sections.erase(m_sections.begin() + si);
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
    m_sections[si].lines.erase(m_sections[si].lines.begin() + ki);
    m_modified = true;
}

QByteArray IniFile::serialise() const
{
    // Sized once and filled by copying: a store of many megabytes is written
    // at memory speed.
    std::vector<QByteArray> names;
    names.reserve(m_sections.size());
    qsizetype total = 0;
    for (const QByteArrayView l : m_preamble)
        total += l.size() + 2;
    for (const Section& s : m_sections) {
        names.push_back(s.name.toUtf8());
        total += names.back().size() + 6;
        for (const Line& l : s.lines)
            total += l.bytes().size() + 2;
    }
    QByteArray out(total, Qt::Uninitialized);
    char* p = out.data();
    auto put = [&p](const char* data, qsizetype size) {
        std::memcpy(p, data, size_t(size));
        p += size;
    };
    for (const QByteArrayView l : m_preamble) {
        put(l.data(), l.size());
        put("\r\n", 2);
    }
    for (size_t i = 0; i < m_sections.size(); ++i) {
        put("[", 1);
        put(names[i].constData(), names[i].size());
        put("]\r\n", 3);
        for (const Line& l : m_sections[i].lines) {
            const QByteArrayView b = l.bytes();
            put(b.data(), b.size());
            put("\r\n", 2);
        }
        put("\r\n", 2);
    }
    out.truncate(p - out.constData());
    return TextFile::protectLeadingMark(std::move(out));
}

void IniFile::save()
{
    if (!m_modified)
        return;
    TextFile::writeAtomic(m_path, serialise());
    m_modified = false;
}
