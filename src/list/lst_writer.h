// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QFileDevice>
#include <QString>
#include <QStringList>

class Lst_row_bytes;

struct Lst_write_result
{
    bool written = false;
    // No temporary file could be made beside the target: the folder takes
    // no new files, and the list is not written in place, where a failure
    // half way would leave a damaged file.
    bool folder_closed = false;
    QString reason; // the system's reason, in English
    explicit operator bool() const { return written; }
};

// Writes rows as the lines of a .lst file, each ended by a line end: a row
// with bytes of its own (one read from a file) as those bytes, any other
// row as its text in the locale's encoding. The file is replaced only when
// the whole new content has been written: a failed write leaves the
// previous file as it was. Given permissions, the file gets them before it
// takes its name (otherwise a new file's are what the umask leaves).
Lst_write_result write_lst_rows(const QString &path, const QStringList &rows,
                                const Lst_row_bytes *row_bytes = nullptr,
                                QFileDevice::Permissions permissions = {});
