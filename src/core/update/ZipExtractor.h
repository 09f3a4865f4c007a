#pragma once

#include <QObject>
#include <QString>

// Extracts every entry of a zip archive straight into one folder, without
// the folder names stored in the archive, and tells what it does through
// signals, which run while it works.
//
// An entry is written under the last part of its stored name ("/" and "\"
// both separate parts), so nothing lands outside the folder. An entry whose
// name ends in a separator is a folder and is skipped; so is one whose last
// part is empty, "." or "..", or whose stored name holds a NUL byte. Each
// file replaces a file of the same name atomically: an entry that cannot be
// read whole leaves the old file as it was. The files go into place together
// once every entry has been read, so that one flush of the file system
// serves the whole archive; a crash leaves each file whole, old or new. A
// link standing in the folder under an entry's name is replaced by the
// file: nothing is written outside the folder.
//
// Each entry streams into its temporary file, so memory stays small whatever
// an entry expands to. Limits on one file and on all files together keep a
// hostile archive from filling the disk: an entry beyond one is refused
// with an error message and nothing of it is left in the folder; past the
// total, the extraction stops there.
class ZipExtractor : public QObject {
    Q_OBJECT
public:
    // The code of an informative message; every error has a code above it.
    static constexpr int Information = 0;
    // The code of a refusal for size, beyond libzip's own codes.
    static constexpr int TooLarge = 1000;

    // Engine data files are kilobytes: these leave a wide margin.
    static constexpr qint64 DefaultFileLimit = qint64{32} * 1024 * 1024;
    static constexpr qint64 DefaultTotalLimit = qint64{64} * 1024 * 1024;

    enum class Progress {
        NewFile, // an entry is about to be read: its name and its size
        Update, // another 32 KiB of it has been read
        EndOfBatch // every entry has been dealt with
    };

    explicit ZipExtractor(QObject* parent = nullptr);

    // The most bytes one extracted file, and all of one extraction's files
    // together, may have.
    qint64 fileLimit() const { return m_fileLimit; }
    qint64 totalLimit() const { return m_totalLimit; }
    void setLimits(qint64 fileLimit, qint64 totalLimit);

    // Extracts the archive into the folder, making the folder when missing.
    // Returns the number of files written. Never throws: every failure is a
    // message with an error code.
    int extractAll(const QString& archivePath, const QString& folder);

    // The file name an entry is written under; empty when it is skipped. A
    // stored name with a NUL byte cannot be passed here (see extractAll).
    static QString fileNameFor(const QString& storedName);

signals:
    void message(int code, const QString& text);
    // The archive's table of contents has been read.
    void folderUpdated();
    void progress(ZipExtractor::Progress kind, const QString& fileName, qint64 size);

private:
    qint64 m_fileLimit = DefaultFileLimit;
    qint64 m_totalLimit = DefaultTotalLimit;
};
