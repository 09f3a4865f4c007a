#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>
#include <deque>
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
// are cut after 255 characters, on reading and on writing alike. Only a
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

    // The file as if bytes had been read from path, which save() writes.
    static IniFile fromBytes(const QString& path, QByteArray bytes);

    const QString& path() const { return m_path; }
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

private:
    IniFile() = default;
    void parse(QByteArray raw);

    // Lines are kept as UTF-8 bytes: unchanged ones as views into the file's
    // own bytes, so a large store is read and written back at copying speed.
    struct Line {
        QByteArrayView view;
        QByteArrayView bytes() const { return view; }
    };
    // Keeps a written line's bytes alive and gives back a view of them.
    Line own(QByteArray bytes);
    struct Section {
        QString name;
        std::vector<Line> lines; // key lines, each at most MaxLine characters
    };

    static bool keyMatches(QByteArrayView line, const QString& key, const QByteArray& keyUtf8);
    int findSection(const QString& name) const;
    int findKey(const Section& s, const QString& key) const;

    QString m_path;
    QByteArray m_raw;
    std::deque<QByteArray> m_owned; // stable storage for written lines
    std::vector<QByteArrayView> m_preamble; // lines before the first section
    std::vector<Section> m_sections;
    bool m_modified = false;
    mutable int m_lastFound = -1; // the section a scan found last
};
