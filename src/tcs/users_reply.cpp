// SPDX-License-Identifier: GPL-3.0-or-later
#include "users_reply.h"

#include "tcs/reply_lines.h"

// Parses the users list into entries, builds the users box text from an entry and gets the name
// back from it, a name being the first word both ways.
QString Avrel_user_entry::box_text() const
{
    return name + QLatin1String(" (") + description + QLatin1Char(')');
}

QList<Avrel_user_entry> read_users_reply(const QByteArray &body, int max_users, int *left_out)
{
    QList<Avrel_user_entry> users;
    int more = 0;
    for (Avrel_reply_lines lines(body); lines.next();) {
        // Past the limit the loop goes on only to count the rest for left_out.
        if (lines.count() > max_users) {
            ++more;
            continue;
        }
        const QString text = QString::fromUtf8(cut_at_nul(lines.bytes().simplified())).simplified();
        const int blank = text.indexOf(QLatin1Char(' '));
        Avrel_user_entry entry;
        // "ann Ann Lee" gives ann and "Ann Lee"; "ann" alone gives an empty description.
        entry.name = blank < 0 ? text : text.left(blank);
        entry.description = blank < 0 ? QString() : text.mid(blank + 1);
        users.append(entry);
    }
    if (left_out)
        *left_out = more;
    return users;
}

QString user_from_box_text(const QString &text)
{
    const QString simple = text.simplified();
    const int blank = simple.indexOf(QLatin1Char(' '));
    return blank < 0 ? simple : simple.left(blank);
}
