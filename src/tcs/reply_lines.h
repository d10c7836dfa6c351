// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>

#include <cstring>

// The TCS replies are plain text, one item per line. A body is split at
// each newline; a last line without one is taken whole, and an empty body
// has no lines, as a device's readLine() returns them.
//
// The lines are walked in place: a reader copies only the lines it keeps,
// so that a body of a million junk lines costs no million copies.
class Avrel_reply_lines
{
public:
    // The body must outlive the walk. from: offset of the first line.
    explicit Avrel_reply_lines(const QByteArray &body, int from = 0);

    // Moves to the next line; false when there is none. Inline: a reader
    // calls it once per line of a body of a million.
    bool next()
    {
        const int size = body.size();
        if (next_start >= size)
            return false;
        line_start = next_start;
        const char *begin = body.constData() + line_start;
        const auto *newline = static_cast<const char *>(
            std::memchr(begin, '\n', static_cast<size_t>(size - line_start)));
        has_newline = newline != nullptr;
        line_size = has_newline ? static_cast<int>(newline - begin) : size - line_start;
        next_start = line_start + line_size + (has_newline ? 1 : 0);
        ++lines_walked;
        return true;
    }

    // The line, without its newline.
    const char *data() const { return body.constData() + line_start; }
    int size() const { return line_size; }
    // The line's bytes before its first NUL, as a C string reader of the
    // line sees it.
    int size_before_nul() const
    {
        const auto *nul = static_cast<const char *>(std::memchr(data(), '\0', static_cast<size_t>(line_size)));
        return nul ? static_cast<int>(nul - data()) : line_size;
    }
    bool starts_with(const char *prefix) const;
    // A copy, with its newline when asked and it had one.
    QByteArray bytes(bool keep_newline = false) const;
    // Decoded as UTF-8 up to the first NUL.
    QString text(bool keep_newline = false) const;

    // Where the lines not yet walked begin; body.size() at the end.
    int rest() const { return next_start; }
    // Lines walked so far.
    int count() const { return lines_walked; }

private:
    const QByteArray &body;
    int line_start = 0;
    int line_size = 0;
    bool has_newline = false;
    int next_start = 0;
    int lines_walked = 0;
};

// A line's bytes up to its first NUL.
QByteArray cut_at_nul(const QByteArray &line);
