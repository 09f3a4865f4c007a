#pragma once

// What this process holds in memory, for tests that bound what some work
// costs. Each figure comes from its own source, and a bound is only
// meaningful against the figure it was set for.
#include <QByteArray>
#include <QFile>
#include <QString>
#include <QtGlobal>
#include <cstddef>
#include <malloc.h>
#include <sys/resource.h>
#include <unistd.h>

// Bytes the process has taken from the heap and not given back, the blocks
// malloc maps on their own included.
inline qint64 heapInUse()
{
    const struct mallinfo2 info = mallinfo2();
    return qint64(info.uordblks + info.hblkhd);
}

// Bytes in use in malloc's arenas alone: the blocks it maps on their own,
// the big ones, are left out.
inline size_t heapInArenas()
{
    return mallinfo2().uordblks;
}

// The most memory the process has held so far, as getrusage tells it.
inline qint64 peakResident()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return qint64(usage.ru_maxrss) * 1024;
}

// The memory the process holds now; -1 where the system does not tell.
inline qint64 resident()
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return -1;
    return statm.readAll().split(' ').value(1).toLongLong() * qint64(sysconf(_SC_PAGESIZE));
}

// The process's peak resident memory, in bytes, from /proc/self/status; -1
// where the system does not tell. resetPeakMemory lowers it.
inline qint64 peakMemory()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toLongLong() * 1024;
    return -1;
}

// Lowers the peak to the present use, where the system allows it.
inline void resetPeakMemory()
{
    QFile refs(QStringLiteral("/proc/self/clear_refs"));
    if (refs.open(QIODevice::WriteOnly))
        refs.write("5");
}
