// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "tcs/console.h"

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QFile>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>

class QRegularExpression;

// The TCS log: every console line, time-stamped in UTC, kept in a daily
// file logs/YYYY-MM-DD.log and handed to the log window.

// Longest line kept, in characters; the rest is dropped with a note.
constexpr int log_line_limit = 4000;
// Daily files are kept this many days.
constexpr int log_keep_days = 60;
// After a failed write the file is tried again at the next day's file or
// after this long, whichever comes first.
constexpr int log_retry_ms = 10 * 60 * 1000;

// One line as the console received it, decoded as UTF-8 without its line
// end, control characters shown as U+FFFD and cut to log_line_limit.
QString log_line_text(const QByteArray &line);

// "2026-05-04T21:03:04.123Z out " or "... err " followed by the text; with
// a process id, "2026-05-04T21:03:04.123Z [12345] out ...", as the file
// has it, so that the lines of two programs sharing the day's file can be
// told apart.
QString stamped_log_line(const QDateTime &utc, Avrel_console_stream stream, const QString &text,
                         qint64 process_id = -1);

// The line as the file keeps it: user names as "***", no password. The
// values of "User"/"Pass" items and keys ("User=NAME", "User NAME" after a
// TCS line had its '=' turned into a blank) are masked whatever they are;
// the known names are masked wherever they stand as a whole word, the
// known passwords (two characters or more) wherever they stand.
QString mask_log_line(const QString &line, const QSet<QString> &names, const QSet<QString> &passwords);

// The program's local data folder: AVREL_DATA_DIR when set, else
// QStandardPaths::AppLocalDataLocation (which follows XDG_DATA_HOME on
// Linux only).
QString avrel_data_folder();

// The folder of the daily files: "logs" in the data folder.
QString tcs_log_folder();

// "YYYY-MM-DD.log" of the UTC date.
QString log_file_name(const QDate &date);

// Removes the files in folder whose name matches name_pattern, its first
// capture a date (yyyy-MM-dd) more than keep_days before today; other
// files stay. Returns how many went.
int remove_dated_files(const QString &folder, const QRegularExpression &name_pattern, const QDate &today,
                       int keep_days);
// Removes the daily files in folder whose date is more than keep_days
// before today; other files stay. Returns how many went.
int remove_old_logs(const QString &folder, const QDate &today, int keep_days = log_keep_days);

// Collects the console's lines from start() on: splits the writes into
// lines, stamps them, appends them to the day's file (flushed line by line,
// a new file after midnight UTC) and hands them, unmasked, to the sink.
class Avrel_console_log
{
public:
    using Clock = std::function<QDateTime()>;
    using Sink = std::function<void(const QString &stamped_line, Avrel_console_stream stream)>;

    // folder: where the daily files go; clock: the UTC time now.
    explicit Avrel_console_log(const QString &folder, Clock clock = {});
    ~Avrel_console_log();
    Avrel_console_log(const Avrel_console_log &) = delete;
    Avrel_console_log &operator=(const Avrel_console_log &) = delete;

    // Removes the old files, opens today's and subscribes to the console.
    // A file that cannot be opened or written is left out, with one
    // standard-error line per run of failures, also handed to the sink
    // ("Cannot write the TCS log FILE: REASON"); the sink still gets every
    // line.
    void start();
    void set_sink(Sink line_sink) { sink = std::move(line_sink); }

    void add_user_name(const QString &name);
    void add_password(const QString &password);

    // The open day's file, empty when none could be opened.
    QString file_path() const;

    // As the console hands them over; public for the tests.
    void take(Avrel_console_stream stream, const QByteArray &bytes);

private:
    void write_line(Avrel_console_stream stream, const QByteArray &line);
    bool open_day(const QDate &date);
    void fail(const QDateTime &now, const QString &reason);
    static bool ends_with_line_end(const QString &path);

    QString folder;
    Clock clock;
    Sink sink;
    int subscription = 0;
    QByteArray partial_out;
    QByteArray partial_err;
    QFile file;
    QDate file_date;
    qint64 process_id;
    // The last failure to open or write; invalid while none.
    QDateTime failed_at;
    // Failing since the last good write: no further line about it.
    bool failing = false;
    bool after_half_line = false;
    QSet<QString> names;
    QSet<QString> passwords;
};
