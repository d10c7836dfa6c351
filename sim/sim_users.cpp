// SPDX-License-Identifier: GPL-3.0-or-later
#include "sim_users.h"

#include <QFile>
#include <QRegularExpression>

// Loads the accounts from a text file and finds the one that a name and password belong to.
// read_sim_users() only adds the file's name to errors; parse_sim_users() does the checking and
// replaces the caller's list only when every line is good.
bool read_sim_users(const QString &file, Avrel_sim_users *users, QString *error)
{
    QFile in(file);
    if (!in.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("%1: %2").arg(file, in.errorString());
        return false;
    }
    if (!parse_sim_users(in.readAll(), users, error)) {
        *error = QStringLiteral("%1: %2").arg(file, *error);
        return false;
    }
    return true;
}

bool parse_sim_users(const QByteArray &text, Avrel_sim_users *users, QString *error)
{
    const QRegularExpression name_form(QStringLiteral("^[A-Za-z0-9_.-]+$"));
    Avrel_sim_users read;
    const QList<QByteArray> lines = text.split('\n');
    for (int i = 0; i < lines.size(); ++i) {
        const QByteArray line = lines.at(i).simplified();
        if (line.isEmpty() || line.startsWith('#'))
            continue;
        // Fields end at a blank, so a name or password cannot hold one.
        const QList<QByteArray> fields = line.split(' ');
        const QString where = QStringLiteral("line %1: ").arg(i + 1);
        if (fields.size() < 3) {
            *error = where + QStringLiteral("want name, level, password and a description");
            return false;
        }
        Avrel_sim_user user;
        user.name = fields.at(0);
        bool number = false;
        user.level = fields.at(1).toInt(&number);
        user.password = fields.at(2);
        // The rest of the line, with single blanks between words; with three fields it is empty.
        user.description = fields.mid(3).join(' ');
        // Latin-1 maps each byte to one character, so a byte outside ASCII fails the pattern.
        if (!name_form.match(QString::fromLatin1(user.name)).hasMatch()) {
            *error = where + QStringLiteral("a user name is letters, digits, '_', '.' or '-'");
            return false;
        }
        if (!number || user.level < 1 || user.level > 5) {
            *error = where + QStringLiteral("the level is a number from 1 to 5");
            return false;
        }
        if (user.password.size() < 2) {
            // the client sends no credentials at all with a shorter password
            *error = where + QStringLiteral("a password has at least two characters");
            return false;
        }
        // Names must be unique, because find_sim_user() returns the first match; the names are
        // compared with case.
        for (const Avrel_sim_user &other : qAsConst(read)) {
            if (other.name == user.name) {
                *error = where + QStringLiteral("user %1 is listed twice").arg(QString::fromLatin1(user.name));
                return false;
            }
        }
        read.append(user);
    }
    *users = read;
    return true;
}

const Avrel_sim_user *find_sim_user(const Avrel_sim_users &users, const QByteArray &name, const QByteArray &password)
{
    for (const Avrel_sim_user &user : users) {
        // The result points into the caller's list and holds only while that list lives unchanged.
        if (user.name == name && user.password == password)
            return &user;
    }
    return nullptr;
}
