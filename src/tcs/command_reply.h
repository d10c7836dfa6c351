// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

// Most lines of a command's answer that reach the console.
constexpr int command_line_limit = 100;

// The TCS's answer to a command: line 1 is its answer, line 2 an optional
// second message, and every line after the first that begins with "State"
// gives the verdict.
struct Avrel_command_reply
{
    // Each line as received, its newline included when it had one; the
    // first command_line_limit lines only.
    QList<QString> lines;
    // Lines after those, and the verdict of the last "State" line among
    // them (none when they hold no such line).
    int left_out = 0;
    std::optional<bool> left_out_verdict;

    bool empty() const { return lines.isEmpty(); }
};

Avrel_command_reply read_command_reply(const QByteArray &body, int max_lines = command_line_limit);

// A line that begins with "State".
bool is_state_line(const QString &line);
// The trimmed line's part after its first '=' is "Ok".
bool command_accepted(const QString &state_line);
