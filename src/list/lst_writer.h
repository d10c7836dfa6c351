#pragma once

#include <QString>
#include <QStringList>

// Writes rows as the lines of a .lst file in the system's default text
// encoding, each ended by a line end. The file is replaced only when the
// whole new content has been written: a failed write leaves the previous
// file as it was. On failure returns false and, when error is given, the
// system's reason.
bool write_lst_rows(const QString &path, const QStringList &rows, QString *error = nullptr);
