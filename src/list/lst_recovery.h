// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>

// Recovery files: the unsaved rows of the objects list, written when the
// program is made to stop by a signal or by the end of the session, as a
// save writes them. They are kept as long as the TCS log's daily files.

// "recovery" in the program's local data folder, beside the TCS log's.
QString recovery_folder();
// "YYYY-MM-DDTHH-MM-SSZ-PID.lst" of the UTC time.
QString recovery_file_name(const QDateTime &utc, qint64 pid);
// Removes the recovery files in folder dated more than keep_days before
// today; returns the paths of the others, oldest first.
QStringList kept_recovery_files(const QString &folder, const QDate &today);
// The standard-error line of the start that names them; empty for none.
// Names at most the newest ten, and how many more the folder holds.
QString recovery_files_line(const QStringList &files, const QString &folder);
