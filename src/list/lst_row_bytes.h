// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>
#include <QVector>

// What each row of the list window is saved as, row i for row i. Most rows
// are saved as their text in the locale's encoding: rows the program made,
// and rows read from a file whose text in that encoding gives back the
// bytes they were read from. Any other row read from a file (a line in
// another encoding, a NUL byte, a CR inside the line, a byte-order mark)
// keeps its bytes here, so that a read then a save gives back the file.
class Lst_row_bytes
{
public:
    // Rows after the present ones: own holds each row's bytes, null for a
    // row saved as its text, or is empty when all are; saved_size is what
    // saving them writes.
    void append(int count, const QVector<QByteArray> &own, qint64 saved_size);
    // A row saved as its text, at row (0 .. count()).
    void insert_text(int row, const QString &text);
    // The row's text is needed to know what it took to save.
    void remove(int row, const QString &text);
    void clear();

    int count() const { return own.size(); }
    // The row's own bytes; null when it is saved as its text.
    const QByteArray &bytes(int row) const { return own.at(row); }
    // What a save writes: every row's bytes and its line end.
    qint64 saved_size() const { return total; }

private:
    QVector<QByteArray> own;
    qint64 total = 0;
};

// Appends the text in the locale's encoding, as a save writes a row saved
// as its text.
void append_locale_bytes(QByteArray *out, const QString &text);
// The size of that.
int locale_bytes_size(const QString &text);
