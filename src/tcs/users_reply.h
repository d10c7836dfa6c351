// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <climits>

// The users list: one user per line, the first word the user name, the
// rest a description. Every line gives an entry, an empty one included.
struct Avrel_user_entry
{
    QString name;
    QString description;

    // The users box text: name, " (", description, ")".
    QString box_text() const;
};

// Most users the users box takes; a longer list is no list of observers.
constexpr int users_box_limit = 1000;

// The first max_users entries; *left_out (when given) is the number of
// lines after them.
QList<Avrel_user_entry> read_users_reply(const QByteArray &body, int max_users = INT_MAX, int *left_out = nullptr);

// The user name of a users box text: its first word.
QString user_from_box_text(const QString &text);
