#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>
#include <deque>
#include <memory>
#include <vector>

// Reading and writing the program's text files. Files are written as UTF-8
// with CR LF line ends; a file that is not valid UTF-8 is taken to be an old
// Windows-1252 file.
namespace TextFile {

// Whether the bytes are valid UTF-8.
bool isUtf8(QByteArrayView bytes);

// Decodes bytes as UTF-8 when they are valid UTF-8, else as Windows-1252.
// A byte-order mark at the very start is skipped; any other U+FEFF is text.
QString decode(const QByteArray& bytes);

// The bytes of an old Windows-1252 file as text. One byte is one character,
// so a file read in pieces decodes piece by piece alike.
QString fromWindows1252(QByteArrayView bytes);

// Text back to the bytes of an old Windows-1252 file: for a text decode()
// gave from such a file, that file's own bytes.
QByteArray toWindows1252(const QString& text);

// UTF-8 to text, keeping every U+FEFF: Qt's own decoder drops a leading one,
// which would lose it from the start of a name or a value.
QString fromUtf8(QByteArrayView bytes);

// The bytes to write for a file whose text is utf8: when that text itself
// begins with U+FEFF, a byte-order mark goes first, so that reading skips the
// mark and keeps the character.
QByteArray protectLeadingMark(QByteArray utf8);

// Whole file as text; throws MorvexError when it exists but cannot be read.
QString readText(const QString& path);

// Lines of a file, split at CR LF, LF or a lone CR. A final line end does
// not make an extra empty line.
QStringList readLines(const QString& path);

// The text up to its first CR or LF.
QString firstLine(const QString& text);
QStringView firstLine(QStringView text);

// Splits text the same way readLines does.
QStringList splitLines(const QString& text);
// The text with each of its line breaks (CR LF, CR or LF) as LF.
QString withLfBreaks(QString text);

// A file's bytes as pieces written one after another: a large file that is
// mostly its old bytes is written from the buffers that hold them, without
// being copied into one buffer first.
class Pieces {
public:
    Pieces() = default;
    explicit Pieces(QByteArray bytes) { append(std::move(bytes)); }
    Pieces(Pieces&&) = default;
    Pieces& operator=(Pieces&&) = default;

    // Bytes kept here.
    void append(QByteArray bytes);
    // Bytes held elsewhere, which must stay unchanged while these pieces are
    // used.
    void appendView(QByteArrayView bytes);

    const std::vector<QByteArrayView>& views() const { return m_views; }
    qsizetype size() const { return m_size; }
    bool startsWith(QByteArrayView prefix) const;
    QByteArray joined() const;

private:
    std::vector<QByteArrayView> m_views;
    std::deque<QByteArray> m_owned; // a deque: appending never moves a kept array
    qsizetype m_size = 0;
};

// Replaces the file atomically: the bytes go to a temporary file in the same
// folder, flushed to disk, which is then renamed over the old one, and the
// folder is flushed too. Temporaries that earlier processes left there when
// they died are removed first. Throws MorvexError ("Cannot create file
// <path>" for a file that may not be written, or a path holding a NUL).
void writeAtomic(const QString& path, const QByteArray& bytes);
void writeAtomic(const QString& path, const Pieces& bytes);
// As writeAtomic, but nothing is flushed to disk (AtomicWriteSet::Flush::None).
void writeAtomicUnflushed(const QString& path, const QByteArray& bytes);
void writeAtomicUnflushed(const QString& path, const Pieces& bytes);

// Several files replaced together, each of them atomically as writeAtomic
// replaces one, at little more than the cost of one: every temporary is
// written and flushed before the first rename, and each folder is flushed
// once, after the last. A crash before the first rename leaves every file as
// it was; one between two renames leaves the files renamed so far replaced
// and the others as they were, so the caller chooses the order in which they
// are renamed.
class AtomicWriteSet {
public:
    // How the files' bytes reach the disk before the first rename.
    enum class Flush {
        // Each file flushed on its own: for a few files, as a save writes.
        EachFile,
        // One flush of the file system for the whole set, each temporary
        // closed once written: for many small files at once (an archive
        // extracted), where a flush per file would cost far more than the
        // files, and an open file each would run out of descriptors.
        FileSystemOnce,
        // Nothing flushed, each temporary closed once written: for a file
        // that only shows what happened last (a trace), which a power cut
        // may leave as it was before, but never half written over.
        None,
    };
    // What a link standing at a path becomes.
    enum class Links {
        Follow, // the file it names is replaced, wherever that is
        Replace, // the link itself is replaced by the file: nothing is written outside its folder
    };

    explicit AtomicWriteSet(Flush flush = Flush::EachFile, Links links = Links::Follow);
    ~AtomicWriteSet(); // removes the temporaries of files not replaced
    AtomicWriteSet(const AtomicWriteSet&) = delete;
    AtomicWriteSet& operator=(const AtomicWriteSet&) = delete;

    enum class IfUnchanged { Rewrite, Skip };

    // Writes the bytes to a new temporary beside path and starts sending them
    // to the disk; the file at path is not touched before commit(). With
    // IfUnchanged::Skip a file that already holds exactly these bytes is left
    // alone (not even its times change) and false is given. Throws
    // MorvexError as writeAtomic does; the files staged before stay staged.
    bool stage(const QString& path, const Pieces& bytes, IfUnchanged ifUnchanged = IfUnchanged::Rewrite);

    // Whether anything is staged.
    bool isEmpty() const;

    // Flushes every temporary to disk, renames them over their files, first
    // those of renameFirst in that order (paths as staged; unstaged ones are
    // passed over), then the others in the order staged, and flushes each
    // folder once. Throws MorvexError ("Cannot write file <path>. <reason>"):
    // when flushing fails no file is replaced; when a rename fails, the files
    // renamed before it stay replaced. The set is empty afterwards.
    void commit(const QStringList& renameFirst = {});

private:
    friend class AtomicFileWriter;
    struct Staged;
    // Stages the file with its temporary left open; none when it already
    // holds the bytes and may be skipped.
    Staged* stageOpen(const QString& path, const Pieces& bytes, IfUnchanged ifUnchanged);
    void settle(Staged& staged);
    void drop(const Staged& staged);

    Flush m_flush;
    Links m_links;
    std::vector<std::unique_ptr<Staged>> m_staged;
    std::vector<QByteArray> m_cleanedFolders; // stale temporaries already removed there
};

// One file of a set, replaced as writeAtomic replaces it, its bytes handed
// over piece by piece: for a file too large to be held whole. The temporary
// is made at once; the file at path is replaced when the set is committed,
// provided it was finished. Dropped unfinished, it leaves the set and
// removes its temporary, so nothing of it is left. Throws MorvexError as
// writeAtomic does.
class AtomicFileWriter {
public:
    AtomicFileWriter(AtomicWriteSet& set, const QString& path);
    ~AtomicFileWriter();
    AtomicFileWriter(const AtomicFileWriter&) = delete;
    AtomicFileWriter& operator=(const AtomicFileWriter&) = delete;

    void write(QByteArrayView bytes);
    qint64 size() const { return m_size; } // bytes written so far
    // All of the file has been written.
    void finish();

private:
    AtomicWriteSet& m_set;
    AtomicWriteSet::Staged* m_staged = nullptr; // until finished
    QString m_path;
    qint64 m_size = 0;
};

// Removes the temporary files that writeAtomic left in folder for processes
// that are gone (a crash or a kill during a save); a living process's
// temporaries and every other file stay. Gives the number removed. For the
// program's start-up; every write does the same for its own folder.
int removeStaleTemporaries(const QString& folder);

// The name of a temporary that writeAtomic makes for the process pid.
QString temporaryName(qint64 pid, int attempt);

// Each line, up to any line break inside it, followed by CR LF, encoded as
// UTF-8 (a mark first when the text begins with U+FEFF).
QByteArray linesBytes(const QStringList& lines);
// The lines of a text that ends each line but its last with LF, as
// linesBytes writes them (with no mark: the text may not begin the file).
QByteArray lfLinesBytes(QStringView text);

// linesBytes written atomically.
void writeLines(const QString& path, const QStringList& lines);

} // namespace TextFile
