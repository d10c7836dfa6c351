// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "objects/avrel_object.h"

#include <QString>

// The .lst objects list format: one line per entry, either an object line
// (three blank-separated numbers at the start, then columns separated by
// ':' ';' '#') or a comment line (everything else, blank lines included).
// Everything here is free of widgets; the list window applies the results.

// Which of the record's setters an object line calls; the shorter forms
// fill in "Unknown" and "2000.0" themselves.
enum class Lst_setter {
    none, // comment line: the record keeps its defaults
    ra_dec, // set_object(ra, dec)
    name_ra_dec, // set_object(name, ra, dec)
    full // set_object(name, ra, dec, epoch)
};

struct Avrel_lst_line
{
    bool is_object = false;
    Lst_setter setter = Lst_setter::none;
    QString name; // "Unknown" when the line names nothing
    QString ra_text; // colon form: 12:34:56.78
    QString dec_text; // colon form: +45:12:34.5
    QString epoch_text;
};

// Classifies one line (without its line end) and reads its columns.
Avrel_lst_line parse_lst_line(const QString &line);

// The same for a line of plain ASCII bytes, read without making its text.
Avrel_lst_line parse_lst_ascii_line(const char *data, int size);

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
void apply_lst_line(const Avrel_lst_line &line, Avrel_object &record);

// The row the list window shows for an object it inserts:
// " 12 34 56.78 : +45 12 34.5 ; 2000.0 # Vega".
QString lst_object_row(const QString &ra_text, const QString &dec_text, const QString &epoch_text, const QString &name);
// The object part of that row, without "# " and the name.
QString lst_object_row_prefix(const QString &ra_text, const QString &dec_text, const QString &epoch_text);
// "# " followed by the text.
QString lst_comment_row(const QString &text);

// Whether typed coordinates are good enough to make an object: RA of more
// than one character starting with a digit, Dec of more than one character
// starting with any signs and then a digit.
bool lst_coordinates_accepted(const QString &ra_text, const QString &dec_text);
