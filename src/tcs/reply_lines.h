// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <climits>

// The TCS replies are plain text, one item per line. A body is split at
// each newline; a last line without one is taken whole, and an empty body
// has no lines. keep_newline leaves each line's own newline on it.
QList<QByteArray> reply_lines(const QByteArray &body, bool keep_newline = false);

// At most max_lines lines from the start of the body; *rest (when given)
// is the offset where the lines left out begin, body.size() when none.
QList<QByteArray> first_reply_lines(const QByteArray &body, int max_lines, bool keep_newline, int *rest);

// The number of lines from offset from to the end of the body.
int reply_line_count(const QByteArray &body, int from);

// A line's bytes up to its first NUL.
QByteArray cut_at_nul(const QByteArray &line);

// Decodes a line as UTF-8 up to its first NUL.
QString line_text(const QByteArray &line);
