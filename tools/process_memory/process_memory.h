// SPDX-License-Identifier: GPL-3.0-or-later
// The resident memory of this process, for the tests and tools that bound
// it: /proc/self on Linux, the working set on Windows.
#pragma once

#include <QtGlobal>

// A memory figure of /proc/PROCESS/status ("VmHWM", "RssAnon"), in bytes,
// for a process id or "self"; 0 where it cannot be read (always, but on
// Linux).
qint64 process_status_bytes(const QString &process, const QByteArray &name);

// Resident bytes now; 0 where they cannot be read.
qint64 resident_bytes();

// The highest resident bytes since the start or the last successful
// reset_peak_resident(); 0 where they cannot be read.
qint64 peak_resident_bytes();

// Starts a new peak. False where the system keeps no resettable peak
// (Windows): then only sampling resident_bytes() shows a new one.
bool reset_peak_resident();

// Hands the allocator's free memory back to the system where it can be
// asked to (glibc), so that resident bytes show the memory in use.
void release_free_heap();
