// SPDX-License-Identifier: GPL-3.0-or-later
#include "lst_recovery.h"

#include "tcs/console_log.h"

#include <QDir>
#include <QRegularExpression>
#include <QStandardPaths>

namespace {

// Accepts the names recovery_file_name() builds, such as 2024-03-15T08-05-09Z-4242.lst, and
// captures only the date; a change to either format needs the same change in the other.
const QRegularExpression &recovery_name()
{
    static const QRegularExpression name(QStringLiteral("^(\\d{4}-\\d{2}-\\d{2})T\\d{2}-\\d{2}-\\d{2}Z-\\d+\\.lst$"));
    return name;
}

} // namespace

QString recovery_folder()
{
    return avrel_data_folder() + QStringLiteral("/recovery");
}

QString recovery_file_name(const QDateTime &utc, qint64 pid)
{
    // Converting first makes the literal Z true for a local time too; the time has hyphens because
    // Windows allows no colon in a file name.
    return utc.toUTC().toString(QStringLiteral("yyyy-MM-ddThh-mm-ssZ-")) + QString::number(pid)
        + QStringLiteral(".lst");
}

QStringList kept_recovery_files(const QString &folder, const QDate &today)
{
    // Removal comes before the listing, so that no path returned is of a file just deleted.
    remove_dated_files(folder, recovery_name(), today, log_keep_days);
    const QDir dir(folder);
    QStringList files;
    // The names sort as their times do.
    for (const QString &name : dir.entryList(QDir::Files, QDir::Name)) {
        // Files with other names in the folder are left out of the result.
        if (recovery_name().match(name).hasMatch())
            files.append(dir.filePath(name));
    }
    return files;
}

QString recovery_files_line(const QStringList &files, const QString &folder)
{
    if (files.isEmpty())
        return QString();
    constexpr int named = 10;
    QStringList shown;
    // Relies on the oldest-first order: of 13 files, i runs from 3 to 12 and the line ends with
    // "and 3 older"; of 4, qMax starts it at 0.
    for (int i = qMax(0, int(files.size()) - named); i < files.size(); ++i)
        shown.append(QDir::toNativeSeparators(files.at(i)));
    QString line = QStringLiteral("Unsaved objects lists kept at an earlier stop (Read and Add list reads them "
                                  "back): ")
        + shown.join(QStringLiteral(", "));
    if (files.size() > named)
        line += QStringLiteral(", and %1 older in %2").arg(files.size() - named).arg(QDir::toNativeSeparators(folder));
    return line;
}
