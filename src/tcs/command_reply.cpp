// SPDX-License-Identifier: GPL-3.0-or-later
#include "command_reply.h"

#include "tcs/reply_lines.h"

#include <algorithm>

// Splits a reply into leading lines kept as text and a remainder that is only counted and searched
// for its last "State" line, whose verdict is then read by the same rule as any other.
Avrel_command_reply read_command_reply(const QByteArray &body, int max_lines)
{
    Avrel_command_reply reply;
    int rest = 0;
    for (const QByteArray &line : first_reply_lines(body, max_lines, true, &rest))
        reply.lines.append(line_text(line));

    // The lines left out are only looked at for their verdict, without a
    // copy of each.
    int last_state = -1;
    for (int start = rest; start < body.size();) {
        int end = body.indexOf('\n', start);
        if (end < 0)
            end = body.size();
        // The length is tested first, since the comparison reads five bytes and the last line may
        // be shorter.
        if (body.size() - start >= 5 && std::equal(body.constBegin() + start, body.constBegin() + start + 5, "State"))
            last_state = start;
        ++reply.left_out;
        start = end + 1;
    }
    if (last_state >= 0) {
        const int end = body.indexOf('\n', last_state);
        // Without a closing newline the length is -1, which makes mid() take everything to the
        // end.
        reply.left_out_verdict =
            command_accepted(line_text(body.mid(last_state, end < 0 ? -1 : end - last_state)));
    }
    return reply;
}

bool is_state_line(const QString &line)
{
    return line.startsWith(QLatin1String("State"));
}

bool command_accepted(const QString &state_line)
{
    const QString trimmed = state_line.trimmed();
    const int equals = trimmed.indexOf(QLatin1Char('='));
    // Trimming drops a line ending, so "State=Ok\r\n" is accepted; a space after the equals sign
    // stays, so "State= Ok" is not.
    return equals >= 0 && trimmed.mid(equals + 1) == QLatin1String("Ok");
}
