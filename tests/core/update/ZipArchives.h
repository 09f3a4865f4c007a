#pragma once

#include <QByteArray>
#include <QList>
#include <gtest/gtest.h>
#include <zip.h>

// Real zip archives for the update tests, made in memory with libzip.

struct ZipEntry {
    QByteArray name;
    QByteArray data;
    bool stored = false; // kept uncompressed, so its bytes can be found and damaged
};

inline QByteArray makeZip(const QList<ZipEntry>& entries)
{
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* buffer = zip_source_buffer_create(nullptr, 0, 0, &error);
    zip_source_keep(buffer);
    zip_t* archive = zip_open_from_source(buffer, ZIP_TRUNCATE, &error);
    EXPECT_NE(archive, nullptr) << zip_error_strerror(&error);
    if (!archive) {
        zip_source_free(buffer);
        return {};
    }
    for (const ZipEntry& e : entries) {
        zip_source_t* data = zip_source_buffer(archive, e.data.constData(), zip_uint64_t(e.data.size()), 0);
        const zip_int64_t index = zip_file_add(archive, e.name.constData(), data, ZIP_FL_ENC_UTF_8);
        EXPECT_GE(index, 0) << zip_strerror(archive);
        if (index >= 0 && e.stored)
            zip_set_file_compression(archive, zip_uint64_t(index), ZIP_CM_STORE, 0);
    }
    EXPECT_EQ(zip_close(archive), 0) << zip_strerror(archive);

    QByteArray bytes;
    if (zip_source_open(buffer) == 0) {
        zip_source_seek(buffer, 0, SEEK_END);
        bytes.resize(qsizetype(zip_source_tell(buffer)));
        zip_source_seek(buffer, 0, SEEK_SET);
        zip_source_read(buffer, bytes.data(), zip_uint64_t(bytes.size()));
        zip_source_close(buffer);
    }
    zip_source_free(buffer);
    return bytes;
}

// An archive of exactly the given size: one stored entry filled up to it.
inline QByteArray zipOfSize(qsizetype size)
{
    const qsizetype overhead = makeZip({{"Sized.mvz", {}, true}}).size();
    const QByteArray zip = makeZip({{"Sized.mvz", QByteArray(size - overhead, 'x'), true}});
    EXPECT_EQ(zip.size(), size);
    return zip;
}

// Every copy of the text (an entry's name, an entry's stored bytes) in the
// archive replaced by another of the same length.
inline QByteArray patched(QByteArray zip, const QByteArray& from, const QByteArray& to)
{
    EXPECT_EQ(from.size(), to.size());
    EXPECT_TRUE(zip.contains(from));
    for (qsizetype at = zip.indexOf(from); at >= 0; at = zip.indexOf(from, at + to.size()))
        zip.replace(at, to.size(), to);
    return zip;
}
