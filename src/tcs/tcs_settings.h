// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

// The program's settings: the TCS web host, the time in which every TCS
// request must finish, and the password of the account "guest". Each is
// taken from the first of these that holds a value it accepts: the
// environment variable, the user's settings file, each system-wide
// settings file in turn, the build-time default (the CMake cache variable
// of the same name with _DEFAULT). A value refused is named in one line and
// the next source is used. The program never writes the files.
//
//   AVREL_TCS_HOST        tcs/host            host[:port], maybe with a path
//   AVREL_TCS_TIMEOUT_MS  tcs/timeout_ms      1 .. tcs_timeout_ms_limit
//   AVREL_GUEST_PASSWORD  tcs/guest_password  never printed

constexpr int tcs_timeout_ms_limit = 10 * 60 * 1000;
// A settings file larger than this is not read.
constexpr qint64 settings_file_limit = 64 * 1024;

struct Avrel_tcs_settings
{
    QString host;
    int timeout_ms = 0;
    QString guest_password;
    // Where each came from: the variable's name, the file's path, or empty
    // for the build-time default.
    QString host_source;
    QString timeout_source;
    QString password_source;
    // Where to change the host: the file it came from, else the user's.
    QString host_file;
    // One line per value or file refused, in the order they were read.
    QStringList refusals;
};

// avrel_obj_list/avrel_obj_list.ini in each of the platform's configuration
// folders, the user's first: on Linux $XDG_CONFIG_HOME (~/.config), then
// each folder of $XDG_CONFIG_DIRS (/etc/xdg); on Windows the user's local
// and the machine's application data folders.
QStringList tcs_settings_files();

// Reads each file alone, so that a refusal names the file that held it.
Avrel_tcs_settings read_tcs_settings(const QProcessEnvironment &environment, const QStringList &files);
// From the process's environment and tcs_settings_files(); read once at
// start, by the main window.
Avrel_tcs_settings read_tcs_settings();

// Why host is no TCS web host ("host[:port]", a path after it allowed):
// empty, a scheme, a user, a query, a fragment, a blank or control
// character, a bad port. Empty when it is one.
QString host_setting_fault(const QString &host);

// "TCS web host H from S, timeout N ms from S": where the host and the
// timeout came from. The password is never named.
QString tcs_settings_line(const Avrel_tcs_settings &settings);
