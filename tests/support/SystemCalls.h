#pragma once

#include <QByteArray>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <dlfcn.h>

// The system's own function of that name, for a test that defines the
// function itself to watch the library's calls and must still pass them on.
template <typename F>
inline F systemCall(const char* name)
{
    return reinterpret_cast<F>(::dlsym(RTLD_NEXT, name));
}

// The name of the file or folder fd is open on; a descriptor holds no name,
// so it is read from the kernel's link for it.
inline QString openFileName(int fd)
{
    const QByteArray self = "/proc/self/fd/" + QByteArray::number(fd);
    return QFileInfo(QFile::symLinkTarget(QString::fromLatin1(self))).fileName();
}
