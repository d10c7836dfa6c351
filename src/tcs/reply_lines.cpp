// SPDX-License-Identifier: GPL-3.0-or-later
#include "reply_lines.h"

#include <cstring>

// Tests or copies the line that next() last found; until the first next() that line is empty. The
// body stays a reference, so nothing is copied here.
Avrel_reply_lines::Avrel_reply_lines(const QByteArray &reply_body, int from) : body(reply_body), next_start(from) { }

bool Avrel_reply_lines::starts_with(const char *prefix) const
{
    const size_t length = std::strlen(prefix);
    // The size test comes first, so memcmp never reads past the line into the next one.
    return static_cast<size_t>(line_size) >= length && std::memcmp(data(), prefix, length) == 0;
}

QByteArray Avrel_reply_lines::bytes(bool keep_newline) const
{
    return body.mid(line_start, line_size + (keep_newline && has_newline ? 1 : 0));
}

QString Avrel_reply_lines::text(bool keep_newline) const
{
    // A line of "ab", NUL, "cd" keeps 2 bytes, whether or not the newline is asked for.
    const int before_nul = size_before_nul();
    // A NUL cuts the newline off with the rest.
    const int kept = before_nul < line_size ? before_nul : line_size + (keep_newline && has_newline ? 1 : 0);
    return QString::fromUtf8(data(), kept);
}

QByteArray cut_at_nul(const QByteArray &line)
{
    const int nul = line.indexOf('\0');
    return nul < 0 ? line : line.left(nul);
}
