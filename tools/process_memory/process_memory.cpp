// SPDX-License-Identifier: GPL-3.0-or-later
#include "process_memory.h"

#ifdef Q_OS_WIN

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>
// psapi.h needs the types of windows.h before it.
#include <psapi.h>

namespace {

// The call is told the size of the structure it may fill. On failure it returns zero, which the
// callers turn into 0 bytes.
bool read_counters(PROCESS_MEMORY_COUNTERS *counters)
{
    return GetProcessMemoryInfo(GetCurrentProcess(), counters, sizeof *counters);
}

} // namespace

qint64 process_status_bytes(const QString &, const QByteArray &)
{
    return 0;
}

qint64 resident_bytes()
{
    PROCESS_MEMORY_COUNTERS counters = {};
    return read_counters(&counters) ? qint64(counters.WorkingSetSize) : 0;
}

qint64 peak_resident_bytes()
{
    PROCESS_MEMORY_COUNTERS counters = {};
    return read_counters(&counters) ? qint64(counters.PeakWorkingSetSize) : 0;
}

bool reset_peak_resident()
{
    return false;
}

void release_free_heap() { }

#else

#include <QFile>

#ifdef __GLIBC__
#include <malloc.h>
#endif

qint64 process_status_bytes(const QString &process, const QByteArray &name)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(process));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    // For a line such as "VmRSS:   1234 kB", the name and colon are cut off, the first word 1234
    // is taken, and 1234 * 1024 gives 1263616 bytes. A value that is no number gives 0.
    for (const QByteArray &line : status.readAll().split('\n')) {
        // The colon makes the whole name match, not just the start of a longer one.
        if (line.startsWith(QByteArray(name + ':')))
            return line.mid(name.size() + 1).trimmed().split(' ').value(0).toLongLong() * 1024;
    }
    return 0;
}

qint64 resident_bytes()
{
    return process_status_bytes(QStringLiteral("self"), "VmRSS");
}

qint64 peak_resident_bytes()
{
    return process_status_bytes(QStringLiteral("self"), "VmHWM");
}

bool reset_peak_resident()
{
    QFile refs(QStringLiteral("/proc/self/clear_refs"));
    // Writing 5 sets the kernel's VmHWM back to the current resident size, the figure
    // peak_resident_bytes() reads.
    return refs.open(QIODevice::WriteOnly) && refs.write("5") == 1;
}

void release_free_heap()
{
#ifdef __GLIBC__
    // The 0 asks for no spare room to be kept at the top of the heap.
    malloc_trim(0);
#endif
}

#endif
