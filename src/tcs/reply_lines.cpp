// SPDX-License-Identifier: GPL-3.0-or-later
#include "reply_lines.h"

#include <algorithm>

// Splits a reply body at its newlines and decodes single lines. The offset that first_reply_lines
// stores in rest can go straight to reply_line_count, which tells how many lines were left out.
QList<QByteArray> reply_lines(const QByteArray &body, bool keep_newline)
{
    return first_reply_lines(body, INT_MAX, keep_newline, nullptr);
}

QList<QByteArray> first_reply_lines(const QByteArray &body, int max_lines, bool keep_newline, int *rest)
{
    QList<QByteArray> lines;
    // Bounded by the real line count, because max_lines may be INT_MAX.
    lines.reserve(std::min(max_lines, reply_line_count(body, 0)));
    int start = 0;
    while (start < body.size() && lines.size() < max_lines) {
        const int end = body.indexOf('\n', start);
        if (end < 0) {
            lines.append(body.mid(start));
            start = body.size();
            break;
        }
        lines.append(body.mid(start, end - start + (keep_newline ? 1 : 0)));
        start = end + 1;
    }
    if (rest)
        *rest = start;
    return lines;
}

int reply_line_count(const QByteArray &body, int from)
{
    if (from >= body.size())
        return 0;
    const int newlines = static_cast<int>(std::count(body.constBegin() + from, body.constEnd(), '\n'));
    // An unended last line counts too: "a\nb" and "a\nb\n" both have two lines.
    return newlines + (body.endsWith('\n') ? 0 : 1);
}

QByteArray cut_at_nul(const QByteArray &line)
{
    const int nul = line.indexOf('\0');
    return nul < 0 ? line : line.left(nul);
}

QString line_text(const QByteArray &line)
{
    return QString::fromUtf8(cut_at_nul(line));
}
