#include "core/update/ZipExtractor.h"

#include "core/io/MorvexError.h"
#include "core/io/TextFile.h"

#include <QByteArrayView>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QScopeGuard>

#include <algorithm>
#include <zip.h>

namespace {

constexpr qint64 PieceSize = 32768;

quint32 littleEndian(const char* p, int bytes)
{
    quint32 v = 0;
    for (int i = bytes - 1; i >= 0; --i)
        v = (v << 8) | quint32(static_cast<unsigned char>(p[i]));
    return v;
}

// The entry names as the archive's central directory holds them, byte for
// byte, in entry order. libzip hands names over as C strings and turns a NUL
// byte inside one into a blank, so a NUL can only be seen here. Empty when
// the directory cannot be read this simple way (a ZIP64 archive, for one);
// libzip's names then stand alone.
QList<QByteArray> storedNames(const QString& archivePath)
{
    QFile f(archivePath);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    constexpr qint64 EndRecordSize = 22;
    const qint64 tailSize = std::min<qint64>(f.size(), EndRecordSize + 0xFFFF);
    if (!f.seek(f.size() - tailSize))
        return {};
    const QByteArray tail = f.read(tailSize);
    const qsizetype end = tail.lastIndexOf(QByteArrayView("PK\x05\x06", 4));
    if (end < 0 || tail.size() - end < EndRecordSize)
        return {};
    const char* record = tail.constData() + end;
    const quint32 count = littleEndian(record + 10, 2);
    const quint32 directorySize = littleEndian(record + 12, 4);
    const quint32 directoryOffset = littleEndian(record + 16, 4);
    if (count == 0xFFFF || directorySize == 0xFFFFFFFF || directoryOffset == 0xFFFFFFFF)
        return {};
    // A size the file cannot hold is a lie: reading it would reserve that
    // much memory first.
    if (qint64(directoryOffset) + qint64(directorySize) > f.size())
        return {};
    if (!f.seek(directoryOffset))
        return {};
    const QByteArray directory = f.read(directorySize);

    constexpr qsizetype HeaderSize = 46;
    QList<QByteArray> names;
    qsizetype at = 0;
    for (quint32 i = 0; i < count; ++i) {
        if (directory.size() - at < HeaderSize || directory.mid(at, 4) != QByteArray("PK\x01\x02", 4))
            return {};
        const char* header = directory.constData() + at;
        const qsizetype nameLength = littleEndian(header + 28, 2);
        const qsizetype extraLength = littleEndian(header + 30, 2);
        const qsizetype commentLength = littleEndian(header + 32, 2);
        if (directory.size() - at - HeaderSize < nameLength)
            return {};
        names << directory.mid(at + HeaderSize, nameLength);
        at += HeaderSize + nameLength + extraLength + commentLength;
    }
    return names;
}

int errorCode(zip_error_t* error)
{
    return std::max(zip_error_code_zip(error), 1);
}

QString errorText(zip_error_t* error)
{
    return QString::fromLocal8Bit(zip_error_strerror(error));
}

} // namespace

ZipExtractor::ZipExtractor(QObject* parent)
    : QObject(parent)
{
}

void ZipExtractor::setLimits(qint64 fileLimit, qint64 totalLimit)
{
    m_fileLimit = fileLimit;
    m_totalLimit = totalLimit;
}

QString ZipExtractor::fileNameFor(const QString& storedName)
{
    const qsizetype cut = std::max(storedName.lastIndexOf(u'/'), storedName.lastIndexOf(u'\\'));
    QString name = storedName.mid(cut + 1);
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String("..") || name.contains(QChar(0)))
        return {};
    return name;
}

int ZipExtractor::extractAll(const QString& archivePath, const QString& folder)
{
    int openError = 0;
    zip_t* archive = zip_open(QFile::encodeName(archivePath).constData(), ZIP_RDONLY, &openError);
    if (!archive) {
        zip_error_t error;
        zip_error_init_with_code(&error, openError);
        const QString text = QStringLiteral("Cannot open %1: %2").arg(archivePath, errorText(&error));
        const int code = errorCode(&error);
        zip_error_fini(&error);
        emit message(code, text);
        emit progress(Progress::EndOfBatch, {}, 0);
        return 0;
    }
    const auto release = qScopeGuard([archive] { zip_discard(archive); });
    emit folderUpdated();
    if (!QDir().mkpath(folder)) {
        emit message(ZIP_ER_WRITE, QStringLiteral("Cannot create folder %1").arg(folder));
        emit progress(Progress::EndOfBatch, {}, 0);
        return 0;
    }

    const zip_int64_t count = std::max<zip_int64_t>(zip_get_num_entries(archive, 0), 0);
    QList<QByteArray> rawNames = storedNames(archivePath);
    if (rawNames.size() != count)
        rawNames.clear();

    const auto refused = [this](const QString& stored) {
        emit message(TooLarge, QStringLiteral("Refused %1: larger than %2 bytes").arg(stored).arg(m_fileLimit));
    };
    const auto stopped = [this](const QString& stored) {
        emit message(TooLarge,
            QStringLiteral("Stopped at %1: the files would be larger than %2 bytes in all").arg(stored).arg(m_totalLimit));
    };

    // Every file goes into place at the end, together: each whole or not at
    // all after a crash, at one flush for the whole archive. A link already
    // in the folder is replaced by its file, never written through.
    TextFile::AtomicWriteSet files(TextFile::AtomicWriteSet::Flush::FileSystemOnce,
        TextFile::AtomicWriteSet::Links::Replace);
    int written = 0;
    qint64 total = 0; // bytes of the files written
    for (zip_int64_t i = 0; i < count; ++i) {
        zip_stat_t stat;
        zip_stat_init(&stat);
        if (zip_stat_index(archive, zip_uint64_t(i), 0, &stat) != 0 || !(stat.valid & ZIP_STAT_NAME)) {
            emit message(errorCode(zip_get_error(archive)),
                QStringLiteral("Cannot read entry %1: %2").arg(i + 1).arg(errorText(zip_get_error(archive))));
            continue;
        }
        const QString stored = QString::fromUtf8(stat.name);
        if (stored.endsWith(u'/') || stored.endsWith(u'\\')) {
            emit message(Information, QStringLiteral("Skipped folder %1").arg(stored));
            continue;
        }
        const bool holdsNul = !rawNames.isEmpty() && rawNames.at(i).contains('\0');
        const QString name = holdsNul ? QString() : fileNameFor(stored);
        if (name.isEmpty()) {
            emit message(Information, QStringLiteral("Skipped %1: not a usable file name").arg(stored));
            continue;
        }
        // A size the archive admits to is refused before anything is
        // written; the bytes read are counted too, as the size may lie.
        const qint64 size = (stat.valid & ZIP_STAT_SIZE) ? qint64(stat.size) : 0;
        if (size > m_fileLimit) {
            refused(stored);
            continue;
        }
        if (total + size > m_totalLimit) {
            stopped(stored);
            break;
        }
        // A folder in the way would stop the files put in place after it.
        const QString target = folder + u'/' + name;
        if (const QFileInfo existing(target); existing.isDir() && !existing.isSymLink()) {
            emit message(ZIP_ER_WRITE,
                QStringLiteral("Cannot write file %1. A folder of that name is in the way.").arg(target));
            continue;
        }
        emit message(Information,
            name == stored ? QStringLiteral("Extracting %1").arg(name)
                           : QStringLiteral("Extracting %1 as %2").arg(stored, name));

        zip_file_t* entry = zip_fopen_index(archive, zip_uint64_t(i), 0);
        if (!entry) {
            emit message(errorCode(zip_get_error(archive)),
                QStringLiteral("Cannot extract %1: %2").arg(stored, errorText(zip_get_error(archive))));
            continue;
        }
        const auto closeEntry = qScopeGuard([entry] { zip_fclose(entry); });
        emit progress(Progress::NewFile, name, size);
        bool stop = false;
        try {
            // Dropped unfinished, the temporary goes with it: the old file
            // stays as it was and no part of the entry is left.
            TextFile::AtomicFileWriter file(files, target);
            bool complete = true;
            char piece[PieceSize];
            for (;;) {
                const zip_int64_t n = zip_fread(entry, piece, PieceSize);
                if (n < 0) {
                    emit message(errorCode(zip_file_get_error(entry)),
                        QStringLiteral("Cannot extract %1: %2").arg(stored, errorText(zip_file_get_error(entry))));
                    complete = false;
                    break;
                }
                if (n == 0)
                    break;
                if (file.size() + n > m_fileLimit) {
                    refused(stored);
                    complete = false;
                    break;
                }
                if (total + file.size() + n > m_totalLimit) {
                    stopped(stored);
                    complete = false;
                    stop = true;
                    break;
                }
                file.write(QByteArrayView(piece, qsizetype(n)));
                emit progress(Progress::Update, name, size);
            }
            if (complete) {
                file.finish();
                total += file.size();
                ++written;
            }
        } catch (const MorvexError& e) {
            emit message(ZIP_ER_WRITE, e.message());
        }
        if (stop)
            break;
    }
    try {
        files.commit();
    } catch (const MorvexError& e) {
        // The files put in place before the failure stay; the others keep
        // their old bytes.
        emit message(ZIP_ER_WRITE, e.message());
    }
    emit message(Information, QStringLiteral("Files extracted: %1").arg(written));
    emit progress(Progress::EndOfBatch, {}, 0);
    return written;
}
