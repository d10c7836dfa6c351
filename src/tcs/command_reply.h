// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

class Avrel_text_mask;

// Most lines of a command's answer that reach the console.
constexpr int command_line_limit = 100;

// The TCS's answer to a command: line 1 is its answer, line 2 an optional
// second message, and the last line after the first that is a "State"
// line gives the verdict.
struct Avrel_command_reply
{
    // Each line as received, its newline included when it had one; the
    // first command_line_limit lines only.
    QList<QString> lines;
    // Line 2 is a "State" line.
    bool second_is_state = false;
    // Lines after those kept.
    int left_out = 0;
    // The verdict of the last "State" line after the first line, kept or
    // left out; none when there is no such line.
    std::optional<bool> verdict;

    bool empty() const { return lines.isEmpty(); }
};

Avrel_command_reply read_command_reply(const QByteArray &body, int max_lines = command_line_limit);

// The verdict of one line of the answer: none unless the line begins with
// "State"; accepted when the trimmed line's part after its first '=' is
// "Ok". The line is read up to its first NUL.
std::optional<bool> state_line_verdict(const QByteArray &line);

// What the answer changes in the main window, decided without any widget.
struct Avrel_command_step
{
    // The answer's first line for the status bar; none for an empty
    // answer, which changes nothing.
    std::optional<QString> status_text;
    // The message shown 5 s later (empty: none); unchanged when absent.
    std::optional<QString> pending_message;
    // Standard-output lines, each written as TCS text.
    QStringList out_lines;
    // A standard-error line about the lines not written.
    std::optional<QString> err_line;
    std::optional<bool> state_ok;
};

// Every line that is shown or written goes through mask, as the request's
// error texts do.
Avrel_command_step command_step(const Avrel_command_reply &reply, const Avrel_text_mask &mask);
