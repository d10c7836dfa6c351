// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QSaveFile>
#include <QString>
#include <QStringList>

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

// Writes the lines of a .lst file a few at a time, each ended by a line
// end. The file is replaced only by finish(), once the whole new content
// has been written: a writer that fails, or is destroyed before, leaves the
// previous file as it was. Given permissions, the file gets them before it
// takes its name (otherwise a new file's are what the umask leaves).
class Avrel_lst_writer
{
public:
    explicit Avrel_lst_writer(const QString &path, QFileDevice::Permissions permissions = {});
    Avrel_lst_writer(const Avrel_lst_writer &) = delete;
    Avrel_lst_writer &operator=(const Avrel_lst_writer &) = delete;

    // False, with the reason in result(), when no new file can be made.
    bool open();
    // Adds one line; false once a write has failed.
    bool add_line(const QByteArray &bytes);
    // Writes the rest and replaces the file.
    const Lst_write_result &finish();
    const Lst_write_result &result() const { return outcome; }

private:
    bool write_block();

    QSaveFile file;
    QFileDevice::Permissions permissions;
    QByteArray block;
    Lst_write_result outcome;
    bool failed = false;
};

// Writes texts as the lines of a .lst file, each in the locale's encoding.
Lst_write_result write_lst_rows(const QString &path, const QStringList &rows);
