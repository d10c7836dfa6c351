// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "list/lst_decoding.h"
#include "objects/avrel_object.h"

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QStringList>
#include <QVector>

#include <memory>

// The lines of a .lst file as rows: what each row shows and what it is
// saved as. A line ends at LF; a CR right before it belongs to the line
// end. Every row keeps the bytes it was read from, so that a read then a
// save gives back the file (lines of a UTF-16 or UTF-32 file are saved as
// their text in the locale's encoding).
struct Avrel_lst_lines
{
    QVector<Avrel_lst_row> rows; // one per line
    qint64 saved_size = 0; // what saving these rows writes
    int longest = 0; // characters of the longest text

    QStringList texts() const;
};

// Reads the lines of a file's bytes a few at a time, so that a long list
// can be read in pieces with other work in between: together the pieces
// are what lst_split_lines gives.
class Avrel_lst_reader
{
public:
    // With records, each line also gives a record, kept here until taken.
    Avrel_lst_reader(const QByteArray &bytes, bool with_records);
    // Deletes the records not taken.
    ~Avrel_lst_reader();
    Avrel_lst_reader(const Avrel_lst_reader &) = delete;
    Avrel_lst_reader &operator=(const Avrel_lst_reader &) = delete;

    // What saving every line of the file writes, and how many lines it
    // has: known before any line is read.
    qint64 saved_size() const;
    int line_count() const;

    // Reads up to max_lines more lines; false once every line is read.
    bool read_more(int max_lines);
    bool at_end() const;
    // The lines and the records read since they were last taken. As
    // views, the rows' bytes are the reader's own, valid while it lives.
    enum class Bytes { copies, views };
    Avrel_lst_lines take_lines(Bytes bytes = Bytes::copies);
    Avrel_objects take_records();

private:
    struct State;
    std::unique_ptr<State> state;
};

// With records, each line also gives a record, appended to them, as
// parse_lst_line and apply_lst_line would make it.
Avrel_lst_lines lst_split_lines(const QByteArray &bytes, Avrel_objects *records = nullptr);
// The shown texts alone.
QStringList lst_lines_from_bytes(const QByteArray &bytes);

enum class Lst_read {
    done,
    not_read, // not a regular file (a directory, a device, a pipe), or unreadable
    too_large // larger than the size limit
};

// A list whose saved form would pass this size is not held: its rows and
// records would not fit in memory (about ten times the file's size). It is
// a limit of the list, not of one file, so that every list the program
// holds, and saves, reads back.
constexpr qint64 lst_list_size_limit = 256ll * 1024 * 1024;

// Reads the bytes of a whole .lst file a piece at a time.
class Avrel_lst_loader
{
public:
    Avrel_lst_loader(const QString &path, qint64 size_limit = lst_list_size_limit);
    // Reads up to max_bytes more; false once the file is read, or cannot be.
    bool load_more(qint64 max_bytes);
    // False once the file is read, or when it cannot be.
    bool is_loading() const { return loading; }
    // Until load_more() has returned false: not_read.
    Lst_read result() const { return loading ? Lst_read::not_read : outcome; }
    // The file's bytes, once done.
    QByteArray take_bytes();

private:
    QFile file;
    qint64 limit;
    qint64 expected = 0;
    qint64 crlf_pairs = 0; // not counted against the limit
    QByteArray bytes;
    Lst_read outcome = Lst_read::not_read;
    bool loading = false;
};

// The bytes of a whole .lst file; bytes stay untouched unless done.
Lst_read read_lst_bytes(const QString &path, QByteArray *bytes, qint64 size_limit = lst_list_size_limit);
// Reads a whole .lst file; lines stay untouched unless done.
Lst_read read_lst_file(const QString &path, Avrel_lst_lines *lines, qint64 size_limit = lst_list_size_limit,
                       Avrel_objects *records = nullptr);
// The shown texts alone.
Lst_read read_lst_lines(const QString &path, QStringList *lines, qint64 size_limit = lst_list_size_limit);
