// Any bytes as the update's zip archive, extracted into an empty folder
// (ZipExtractor, with small limits so that a bomb ends soon). Besides the
// sanitizers: nothing lands outside the folder, the folder holds only plain
// files that an entry announced, each within the file limit and all within
// the total, the count given is what was written, and the batch ends once,
// last.
#include "FuzzSupport.h"

#include "core/update/ZipExtractor.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QSet>

namespace {

constexpr qint64 FileLimit = 64 * 1024;
constexpr qint64 TotalLimit = 256 * 1024;

QStringList entriesOf(const QString& folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QString box = Fuzz::folder() + QStringLiteral("box/");
    const QString folder = box + QStringLiteral("data");
    QDir(box).removeRecursively();
    Fuzz::writeFile(QStringLiteral("box/update.zip"), Fuzz::bytesOf(data, size));

    ZipExtractor extractor;
    extractor.setLimits(FileLimit, TotalLimit);
    QSet<QString> announced;
    int ends = 0;
    bool afterEnd = false;
    QObject::connect(&extractor, &ZipExtractor::progress, [&](ZipExtractor::Progress kind, const QString& name, qint64) {
        afterEnd = afterEnd || ends > 0;
        if (kind == ZipExtractor::Progress::NewFile)
            announced.insert(name);
        if (kind == ZipExtractor::Progress::EndOfBatch)
            ++ends;
    });
    QObject::connect(&extractor, &ZipExtractor::message, [&](int code, const QString&) {
        afterEnd = afterEnd || ends > 0;
        if (code < 0)
            Fuzz::fail("a message with a negative code");
    });
    const int written = extractor.extractAll(box + QStringLiteral("update.zip"), folder);

    if (ends != 1 || afterEnd)
        Fuzz::fail("the batch did not end exactly once, last");
    if (entriesOf(box) != QStringList({QStringLiteral("data"), QStringLiteral("update.zip")})
        && !(written == 0 && entriesOf(box) == QStringList(QStringLiteral("update.zip"))))
        Fuzz::fail("something was written beside the folder");
    qint64 total = 0;
    int files = 0;
    for (const QString& name : entriesOf(folder)) {
        const QFileInfo info(folder + u'/' + name);
        if (info.isSymLink() || !info.isFile())
            Fuzz::fail("the folder holds something other than a plain file");
        if (!announced.contains(name))
            Fuzz::fail("the folder holds a file no entry announced (a temporary left?)");
        if (info.size() > FileLimit)
            Fuzz::fail("a file beyond the file limit");
        total += info.size();
        ++files;
    }
    if (total > TotalLimit)
        Fuzz::fail("the files are beyond the total limit");
    if (files > written || (written > 0 && files == 0))
        Fuzz::fail("the count given is not what was written");
    return 0;
}
