#pragma once

#include "core/io/TextFile.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>
#include <vector>

// The program's INI record files. The whole file is read when the object is
// made and written back by save() only when something changed, replacing the
// file atomically.
//
// Line form: a line whose first character is "[" and whose last is "]" starts
// a section; lines before the first section are ignored. Any other non-empty
// line is a key line: it matches a key when the text before its first "="
// equals the key without regard to case, nothing trimmed, and its value is
// everything after that "=". The first matching section and key win. Lines
// are cut after 255 characters, on reading and on writing alike. Names
// compare character by character by their simple case foldings, as QString
// compares without regard to case. Only a
// byte-order mark at the very start of the file is skipped; a U+FEFF anywhere
// else is part of its name or value.
//
// The written layout is each section line, its key lines, then one empty line;
// lines before the first section are written back as they stood.
class IniFile {
public:
    static constexpr int MaxLine = 255;

    // Reads the file; a missing file reads as empty. Throws MorvexError when
    // the file exists but cannot be read.
    explicit IniFile(const QString& path);
    // Lines are views of bytes the file owns: a copy would share them.
    IniFile(IniFile&&) = default;
    IniFile& operator=(IniFile&&) = default;
    IniFile(const IniFile&) = delete;
    IniFile& operator=(const IniFile&) = delete;

    // The file as if bytes had been read from path, which save() writes.
    static IniFile fromBytes(const QString& path, QByteArray bytes);

    const QString& path() const { return m_path; }
    // Whether the file's bytes were not UTF-8 and so were read as an old
    // Windows-1252 file.
    bool readAsWindows1252() const { return m_readAsWindows1252; }
    bool modified() const { return m_modified; }

    // Section names as first written, in file order.
    QStringList sections() const;
    bool sectionExists(const QString& section) const;
    // Key names of a section, as written, in order (lines without "=" too).
    QStringList keys(const QString& section) const;
    bool valueExists(const QString& section, const QString& key) const;

    QString readString(const QString& section, const QString& key, const QString& def = QString()) const;

    // Replaces the value of the first matching key in place, keeping the key
    // as first written; a new key goes to the end of its section, a new
    // section to the end of the file. The line is cut to 255 characters.
    void writeString(const QString& section, const QString& key, const QString& value);

    void eraseSection(const QString& section);
    void deleteKey(const QString& section, const QString& key);

    // Writes the file when it changed; throws MorvexError on failure.
    void save();

    // The text save() would write.
    QByteArray serialise() const;
    // The same text in pieces: a section that did not change since the file
    // was read is a view of the file's own bytes, so a large store is written
    // without being copied. Valid until the file is next changed.
    TextFile::Pieces pieces() const;
    // For a caller that wrote pieces() itself (several files in one
    // TextFile::AtomicWriteSet): the file now holds what is in memory.
    void markSaved() { m_modified = false; }

    // Whether two section or key names match: character by character (a
    // surrogate pair as one), each by its simple case folding, which is how
    // QString compares without regard to case.
    static bool namesMatch(QStringView a, QStringView b);

private:
    IniFile() = default;
    void parse(QByteArray raw);

    // Lines are kept as UTF-8 bytes: unchanged ones as views into the file's
    // own bytes, written ones as views into m_owned.
    using Line = QByteArrayView;
    // Keeps a written line's bytes alive and gives back a view of them.
    Line own(QByteArrayView bytes);
    struct Section {
        QString name;
        QByteArrayView nameBytes; // the name as the section line holds it
        std::vector<Line> lines; // key lines, each at most MaxLine characters
        // The section exactly as written back (its section line, its key
        // lines and one empty line, each ended by CR LF), as the file holds
        // it: set on reading when the file has the written layout, cleared
        // by the first change.
        QByteArrayView unchanged;
        // For each key line, the length of its key when that is all ASCII,
        // NoKey for a line without "=", else OtherKey. Measured when the
        // section is first searched for a key, kept in step after.
        mutable std::vector<qint16> keyLengths;
        bool measured() const { return keyLengths.size() == lines.size(); }
    };
    static constexpr qint16 NoKey = -2;
    static constexpr qint16 OtherKey = -1;
    static qint16 keyLength(QByteArrayView line);
    void addLine(Section& s, QByteArrayView bytes);

    int findSection(const QString& name) const;
    int findKey(const Section& s, const QString& key) const;
    void buildIndex() const;
    void indexSection(int section, quint32 hash) const;

    QString m_path;
    QByteArray m_raw;
    // Written lines and names, one after another in blocks that are never
    // reallocated once made, so the views into them stay valid.
    std::vector<QByteArray> m_owned;
    std::vector<QByteArrayView> m_preamble; // lines before the first section
    std::vector<Section> m_sections;
    bool m_modified = false;
    bool m_readAsWindows1252 = false;
    // The sections by name, the first of each name only: an open-addressing
    // table of the names' folded hashes, at most half full, made when a
    // section is first looked up and kept up to date by every change after.
    struct Slot {
        quint32 hash = 0;
        int section = -1; // -1: empty
    };
    mutable std::vector<Slot> m_slots;
    mutable bool m_indexed = false;
    // The name asked for last and its section: a record is read or written
    // key after key under one name.
    mutable QString m_lastAsked;
    mutable int m_lastFound = -1;
};
