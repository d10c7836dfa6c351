#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

// The users list: one user per line, the first word the user name, the
// rest a description. Every line gives an entry, an empty one included.
struct Avrel_user_entry
{
    QString name;
    QString description;

    // The users box text: name, " (", description, ")".
    QString box_text() const;
};

QList<Avrel_user_entry> read_users_reply(const QByteArray &body);

// The user name of a users box text: its first word.
QString user_from_box_text(const QString &text);
