/*
 * Gives each libFuzzer harness a private temporary folder, a Qt core application and a way to end
 * a run as a finding. The folder is made lazily, on the first call to folder().
 * LLVMFuzzerInitialize makes that call before it builds the application, so the settings paths
 * point inside the folder from the start. writeFile then puts harness inputs under the same
 * folder.
 */
#include "FuzzSupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QTemporaryDir>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// In memory where the system offers it: the harnesses write files on every
// run, and a disk would set their pace.
QTemporaryDir& temporaryDir()
{
    static const QString shared = QStringLiteral("/dev/shm");
    static QTemporaryDir dir((QFileInfo(shared).isDir() && QFileInfo(shared).isWritable() ? shared : QDir::tempPath())
        + QStringLiteral("/morvex-fuzz-XXXXXX"));
    return dir;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    const QString settings = Fuzz::folder() + QStringLiteral("settings");
    qputenv("XDG_CONFIG_HOME", settings.toUtf8());
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settings);
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, settings);
    // Kept for the whole run; libFuzzer never returns to main.
    static QCoreApplication app(*argc, *argv);
    return 0;
}

namespace Fuzz {

const QString& folder()
{
    static const QString path = [] {
        if (!temporaryDir().isValid())
            fail("no temporary folder");
        return temporaryDir().path() + u'/';
    }();
    return path;
}

void writeFile(const QString& relative, const QByteArray& bytes)
{
    const QString path = folder() + relative;
    // Makes any missing parent folders, e.g. folder() + "data" for "data/Engine.mvz".
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(bytes) != bytes.size())
        fail("cannot write the harness's own file");
}

void fail(const char* what)
{
    std::fprintf(stderr, "fuzz finding: %s\n", what);
    std::fflush(stderr);
    std::abort();
}

QString utf16Of(const QByteArray& bytes)
{
    QString text(bytes.size() / 2, Qt::Uninitialized);
    // Copies whole code units in the machine's byte order; an odd last byte is dropped, so 5 bytes
    // give 2 code units.
    std::memcpy(text.data(), bytes.constData(), size_t(text.size()) * 2);
    return text;
}

} // namespace Fuzz
