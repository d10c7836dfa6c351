// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "list/text_encoding.h"

#include <QByteArray>
#include <QString>

// Every use of a text encoding by the objects list is here: how a file's
// lines are decoded, and how a row the program makes is encoded.

// How a row's shown text comes from its saved bytes, so that most rows
// keep their bytes alone.
enum class Avrel_lst_text_form : quint8 {
    latin1, // plain ASCII: the bytes are the text
    utf8, // the bytes are the text in UTF-8
    own // the row keeps its text apart
};

// One row of the list: what saving it writes (without the line end), and
// what it shows.
struct Avrel_lst_row
{
    QByteArray bytes;
    QString own_text; // only with Avrel_lst_text_form::own
    Avrel_lst_text_form form = Avrel_lst_text_form::latin1;

    QString text() const;
    // Characters of text(), without making it where it need not.
    int text_size() const;
    bool operator==(const Avrel_lst_row &other) const;
};

// The shown text of a row kept as its bytes and form (and its own text,
// for Avrel_lst_text_form::own).
QString lst_row_text(const char *bytes, int size, Avrel_lst_text_form form, const QString &own_text);
int lst_row_text_size(const char *bytes, int size, Avrel_lst_text_form form, const QString &own_text);

// A row the program makes: saved as its text in the locale's encoding.
Avrel_lst_row lst_row_of_text(const QString &text);

// Decodes the lines of one file's bytes. A line is decoded in the locale's
// encoding (UTF-8 when the file starts with its byte-order mark); one that
// is not valid in it is decoded as Windows-1251, the usual encoding of
// older Russian lists. Every CR goes, as in a text-mode stream, and a NUL
// is shown as U+FFFD, so that no row or record carries a string
// terminator. UTF-16 and UTF-32 files (told by their byte-order mark) are
// decoded whole.
class Avrel_lst_decoder
{
public:
    explicit Avrel_lst_decoder(const QByteArray &file_bytes);

    // UTF-16 or UTF-32: the file's text, without its mark, is wide_text().
    bool is_wide() const { return wide; }
    QString wide_text(const QByteArray &file_bytes) const;
    // Bytes of a UTF-8 byte-order mark at the start of the file.
    int mark_size() const { return mark; }

    struct Line
    {
        QString text; // null for Avrel_lst_text_form::latin1
        Avrel_lst_text_form form = Avrel_lst_text_form::latin1;
    };
    Line decode(const char *data, int size) const;

private:
    bool valid_in_primary(const char *data, int size) const;

    Text_encoding primary;
    Text_encoding locale;
    Text_encoding fallback;
    bool primary_utf8 = false;
    bool primary_is_locale = false;
    bool ascii_fast = false;
    bool wide = false;
    int mark = 0;
};

// Every CR goes; a NUL becomes U+FFFD.
void lst_drop_cr_and_nul(QString *text);
// The size of the text in the locale's encoding.
int locale_bytes_size(const QString &text);
