#include "command_reply.h"

#include "tcs/reply_lines.h"

Avrel_command_reply read_command_reply(const QByteArray &body)
{
    Avrel_command_reply reply;
    for (const QByteArray &line : reply_lines(body, true))
        reply.lines.append(line_text(line));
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
    return equals >= 0 && trimmed.mid(equals + 1) == QLatin1String("Ok");
}
