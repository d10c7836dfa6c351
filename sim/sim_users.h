// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

// The accounts of the simulated TCS, read from a plain text file:
//   name  level  password  description...
// one account a line; blank lines and lines beginning with '#' are skipped.
struct Avrel_sim_user
{
    QByteArray name;
    int level = 1; // 1 to 5
    QByteArray password;
    QByteArray description;
};
using Avrel_sim_users = QList<Avrel_sim_user>;

// Reads the users file; on a fault gives false with *error naming file and line.
bool read_sim_users(const QString &file, Avrel_sim_users *users, QString *error);
// Parses the text of a users file (what read_sim_users reads).
bool parse_sim_users(const QByteArray &text, Avrel_sim_users *users, QString *error);

// The account with this name and password, or null.
const Avrel_sim_user *find_sim_user(const Avrel_sim_users &users, const QByteArray &name, const QByteArray &password);
