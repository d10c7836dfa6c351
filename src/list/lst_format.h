// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "objects/avrel_object.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVector>

#include <memory>

// The .lst objects list format: one line per entry, either an object line
// (three blank-separated numbers at the start, then columns separated by
// ':' ';' '#') or a comment line (everything else, blank lines included).
// Everything here is free of widgets; the list window applies the results.

// Which of the record's setters an object line calls; the shorter forms
// fill in "Unknown" and "2000.0" themselves.
enum class Lst_setter {
    none,        // comment line: the record keeps its defaults
    ra_dec,      // set_object(ra, dec)
    name_ra_dec, // set_object(name, ra, dec)
    full         // set_object(name, ra, dec, epoch)
};

struct Lst_line
{
    bool is_object = false;
    Lst_setter setter = Lst_setter::none;
    QString name;     // "Unknown" when the line names nothing
    QString ra_text;  // colon form: 12:34:56.78
    QString dec_text; // colon form: +45:12:34.5
    QString epoch_text;
};

// Classifies one line (without its line end) and reads its columns.
Lst_line parse_lst_line(const QString &line);

// True when the line starts like an object line: optional white space,
// then three digit groups separated by white space.
bool starts_like_object_line(const QString &line);

// The epoch text of a simplified epoch column: a date of the form
// 15-03-2024 or 15-Mar-2024 becomes its fractional year with two decimals
// ("2024.20"); any other text, and a date that names no real calendar day,
// is kept unchanged.
QString lst_epoch_text(const QString &column);

// Fills a fresh record from a parsed object line through the setter the
// line calls for, and marks it as having coordinates. A comment line
// leaves the record untouched.
void apply_lst_line(const Lst_line &line, Avrel_object &record);

// The row the list window shows for an object it inserts:
// " 12 34 56.78 : +45 12 34.5 ; 2000.0 # Vega".
QString lst_object_row(const QString &ra_text, const QString &dec_text,
                       const QString &epoch_text, const QString &name);
// The object part of that row, without "# " and the name.
QString lst_object_row_prefix(const QString &ra_text, const QString &dec_text,
                              const QString &epoch_text);
// "# " followed by the text.
QString lst_comment_row(const QString &text);

// Whether typed coordinates are good enough to make an object: RA of more
// than one character starting with a digit, Dec of more than one character
// starting with any signs and then a digit.
bool lst_coordinates_accepted(const QString &ra_text, const QString &dec_text);

// The lines of a .lst file: what each row shows and what it is saved as.
// A line ends at LF; a CR right before it belongs to the line end. The
// shown text drops every CR (as a text-mode stream does) and shows NUL
// bytes as U+FFFD, so that no row or record carries a string terminator. A
// line is decoded in the locale's encoding (UTF-8 when the file starts with
// its byte-order mark); one that is not valid in it is decoded as
// Windows-1251, the usual encoding of older Russian lists. A line whose
// text, in the locale's encoding, is not its bytes keeps them. UTF-16 and
// UTF-32 text (told by its byte-order mark) is kept as text only.
struct Lst_lines
{
    QStringList texts;             // one per line
    QVector<QByteArray> own_bytes; // one per line, null where the text gives the bytes; empty when all do
    qint64 saved_size = 0;         // what saving these rows writes
    int longest = 0;               // characters of the longest text
};

// Reads the lines of a file's bytes a few at a time, so that a long list
// can be read in pieces with other work in between: together the pieces
// are what lst_split_lines gives.
class Lst_reader
{
public:
    // With records, each line also gives a record, kept here until taken.
    Lst_reader(const QByteArray &bytes, bool with_records);
    // Deletes the records not taken.
    ~Lst_reader();
    Lst_reader(const Lst_reader &) = delete;
    Lst_reader &operator=(const Lst_reader &) = delete;

    // Reads up to max_lines more lines; false once every line is read.
    bool read_more(int max_lines);
    bool at_end() const;
    // The lines read so far.
    const Lst_lines &lines() const;
    Lst_lines take_lines();
    Avrel_objects take_records();

private:
    struct State;
    std::unique_ptr<State> state;
};

// With records, each line also gives a record, appended to them, as
// parse_lst_line and apply_lst_line would make it.
Lst_lines lst_split_lines(const QByteArray &bytes, Avrel_objects *records = nullptr);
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

// The bytes of a whole .lst file; bytes stay untouched unless done.
Lst_read read_lst_bytes(const QString &path, QByteArray *bytes,
                        qint64 size_limit = lst_list_size_limit);
// Reads a whole .lst file; lines stay untouched unless done.
Lst_read read_lst_file(const QString &path, Lst_lines *lines,
                       qint64 size_limit = lst_list_size_limit, Avrel_objects *records = nullptr);
// The shown texts alone.
Lst_read read_lst_lines(const QString &path, QStringList *lines,
                        qint64 size_limit = lst_list_size_limit);
