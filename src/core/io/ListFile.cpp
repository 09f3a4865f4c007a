/*
 * Hands each list call to TextFile's line functions; save() writes exactly the bytes that bytes()
 * returns.
 */
#include "core/io/ListFile.h"

#include "core/io/TextFile.h"

namespace ListFile {

QStringList load(const QString& path)
{
    return TextFile::readLines(path);
}

void save(const QString& path, const QStringList& items)
{
    TextFile::writeLines(path, items);
}

QByteArray bytes(const QStringList& items)
{
    return TextFile::linesBytes(items);
}

} // namespace ListFile
