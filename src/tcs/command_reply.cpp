// SPDX-License-Identifier: GPL-3.0-or-later
#include "command_reply.h"

#include "tcs/error_text.h"
#include "tcs/reply_lines.h"

namespace {

std::optional<bool> verdict_of_line(const Avrel_reply_lines &line)
{
    // Only a State line is decoded: the left-out lines of a flood cost no
    // copy each.
    if (!line.starts_with("State"))
        return std::nullopt;
    // Only the ends are trimmed, so a line end does no harm, but "State= Ok" is refused for its
    // inner space.
    const QString trimmed = line.text().trimmed();
    const int equals = trimmed.indexOf(QLatin1Char('='));
    // A State line without '=' gives false, a refusal, and not an absent verdict.
    return equals >= 0 && trimmed.mid(equals + 1) == QLatin1String("Ok");
}

} // namespace

Avrel_command_reply read_command_reply(const QByteArray &body, int max_lines)
{
    Avrel_command_reply reply;
    for (Avrel_reply_lines lines(body); lines.next();) {
        // Lines past the limit are only counted, yet the loop goes on, as the deciding State line
        // may come among them.
        const bool kept = lines.count() <= max_lines;
        if (kept)
            reply.lines.append(lines.text(true));
        else
            ++reply.left_out;
        // The first line is the answer itself and gives no verdict, even when it begins with
        // "State".
        if (lines.count() == 1)
            continue;
        // Other lines leave an earlier verdict standing; a later State line replaces it.
        const std::optional<bool> verdict = verdict_of_line(lines);
        if (verdict)
            reply.verdict = verdict;
        if (lines.count() == 2 && kept)
            reply.second_is_state = verdict.has_value();
    }
    return reply;
}

std::optional<bool> state_line_verdict(const QByteArray &line)
{
    Avrel_reply_lines lines(line);
    return lines.next() ? verdict_of_line(lines) : std::nullopt;
}

Avrel_command_step command_step(const Avrel_command_reply &reply, const Avrel_text_mask &mask)
{
    Avrel_command_step step;
    // All optionals stay unset here, so the window keeps what it shows.
    if (reply.empty())
        return step;
    step.status_text = mask.apply(reply.lines.at(0));
    step.out_lines.append(*step.status_text);
    for (int i = 1; i < reply.lines.size(); ++i)
        step.out_lines.append(mask.apply(reply.lines.at(i)));
    // A State line as the second line is the verdict, not a message.
    step.pending_message = reply.lines.size() > 1 && !reply.second_is_state ? step.out_lines.at(1) : QString();
    // Stays unset when no State line came, which differs from false.
    step.state_ok = reply.verdict;
    if (reply.left_out > 0)
        step.err_line = QStringLiteral("Avrel command reply: %1 more lines not written").arg(reply.left_out);
    return step;
}
