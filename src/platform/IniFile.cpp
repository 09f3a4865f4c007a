/*
 * Holds an INI file in memory as an ordered list of sections, each keeping its non-empty lines
 * verbatim. The constructor parses the file. Readers and writers find sections and keys by linear
 * search, ignoring letter case. Keys are matched against the text before the first '=', so lines
 * keep their original spelling and spacing. Every edit sets m_modified, and save writes the whole
 * file back only when it is set.
 */
#include "IniFile.h"

#include "TextFile.h"

#include <QFileInfo>

IniFile::IniFile(const QString& path)
    : m_path(path)
{
    if (!QFileInfo::exists(path))
        return;
    const QStringList lines = TextFile::readLines(path);
    Section* current = nullptr;
    for (QString line : lines) {
        // Overlong lines are cut before parsing, so a header cut short loses its ']' and is read
        // as an ordinary line.
        if (line.size() > MaxLine)
            line.truncate(MaxLine);
        // No trimming is done: a header needs '[' first and ']' last, and "[]" gives a section
        // with an empty name.
        if (line.size() >= 2 && line.startsWith(u'[') && line.endsWith(u']')) {
            m_sections.push_back(Section{line.mid(1, line.size() - 2), {}});
            current = &m_sections.back();
            continue;
        }
        // Lines before the first header and blank lines are dropped, so serialise never writes
        // them back.
        if (!current || line.isEmpty())
            continue;
        current->lines << line;
    }
}

bool IniFile::keyMatches(const QString& line, const QString& key)
{
    const qsizetype eq = line.indexOf(u'=');
    if (eq < 0)
        return false;
    // Spaces count: in "Key = v" the key is "Key ", which "key" does not match.
    return QStringView(line).left(eq).compare(key, Qt::CaseInsensitive) == 0;
}

int IniFile::findSection(const QString& name) const
{
    for (size_t i = 0; i < m_sections.size(); ++i)
        if (m_sections[i].name.compare(name, Qt::CaseInsensitive) == 0)
            return int(i);
    return -1;
}

int IniFile::findKey(const Section& s, const QString& key) const
{
    for (int i = 0; i < s.lines.size(); ++i)
        if (keyMatches(s.lines.at(i), key))
            return i;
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
    for (const QString& line : m_sections[si].lines) {
        const qsizetype eq = line.indexOf(u'=');
        // A line without '=' is reported whole as a key.
        out << (eq < 0 ? line : line.left(eq));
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
    const QString& line = m_sections[si].lines.at(ki);
    // The value is everything after the first '=', untrimmed; "a=b=c" gives "b=c".
    return line.mid(line.indexOf(u'=') + 1);
}

void IniFile::writeString(const QString& section, const QString& key, const QString& value)
{
    int si = findSection(section);
    if (si < 0) {
        // The name is cut to MaxLine - 2 so that "[name]" fits in MaxLine.
        m_sections.push_back(Section{section.left(MaxLine - 2), {}});
        si = int(m_sections.size()) - 1;
        m_modified = true;
    }
    Section& s = m_sections[si];
    const int ki = findKey(s, key);
    if (ki >= 0) {
        const QString& old = s.lines.at(ki);
        // Keeps the old key text and its '=' and replaces only the value. A result equal to the
        // old line does not mark the file modified.
        const QString line = (old.left(old.indexOf(u'=') + 1) + value).left(MaxLine);
        if (line != old) {
            s.lines[ki] = line;
            m_modified = true;
        }
        return;
    }
    s.lines << (key + u'=' + value).left(MaxLine);
    m_modified = true;
}

void IniFile::eraseSection(const QString& section)
{
    const int si = findSection(section);
    if (si < 0)
        return;
    // When names repeat, only the first matching section is removed.
    m_sections.erase(m_sections.begin() + si);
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
    m_sections[si].lines.removeAt(ki);
    m_modified = true;
}

QByteArray IniFile::serialise() const
{
    QByteArray out;
    for (const Section& s : m_sections) {
        // Lines end in CRLF, and a blank line follows each section.
        out += (u'[' + s.name + u']').toUtf8();
        out += "\r\n";
        for (const QString& line : s.lines) {
            out += line.toUtf8();
            out += "\r\n";
        }
        out += "\r\n";
    }
    return out;
}

void IniFile::save()
{
    // If writeAtomic throws, m_modified stays set, so a later save tries again.
    if (!m_modified)
        return;
    TextFile::writeAtomic(m_path, serialise());
    m_modified = false;
}
