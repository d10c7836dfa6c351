#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

// The TCS's answer to a command: line 1 is its answer, line 2 an optional
// second message, and every line after the first that begins with "State"
// gives the verdict.
struct Avrel_command_reply
{
    // Each line as received, its newline included when it had one.
    QList<QString> lines;

    bool empty() const { return lines.isEmpty(); }
};

Avrel_command_reply read_command_reply(const QByteArray &body);

// A line that begins with "State".
bool is_state_line(const QString &line);
// The trimmed line's part after its first '=' is "Ok".
bool command_accepted(const QString &state_line);
