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
// read whole leaves the old file as it was.
class ZipExtractor : public QObject {
    Q_OBJECT
public:
    // The code of an informative message; every error has a code above it.
    static constexpr int Information = 0;

    enum class Progress {
        NewFile,   // an entry is about to be read: its name and its size
        Update,    // another 32 KiB of it has been read
        EndOfBatch // every entry has been dealt with
    };

    explicit ZipExtractor(QObject* parent = nullptr);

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
};
