// SPDX-License-Identifier: GPL-3.0-or-later
#include "console_log.h"

#include "objects/platform.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStandardPaths>

#include <algorithm>

namespace {

// Turns console writes into time-stamped lines for a sink and a daily file. Once start() has
// subscribed, take() joins the pieces of each stream into lines, and write_line() hands each to
// the sink as it is and then to the file with names and passwords masked. open_day() and fail()
// share the state that decides when a file that failed is tried again. Names and passwords count
// only for lines written after they were added.
const QString mask = QStringLiteral("***");

// A user name is made of these; a known name is masked only where it is not
// part of a longer word.
const QString name_character = QStringLiteral("[\\w.\\-]");

QString masked_items(const QString &line)
{
    // "Pass=VALUE" anywhere; "User=VALUE" and "User VALUE" (a TCS line with
    // its '=' turned into a blank, as the failed-read text shows it).
    static const QRegularExpression pass(QStringLiteral("(Pass=)[^&\\s]+"));
    // A value ends at "&" or a blank, so "User=anna&Pass=xy" becomes "User=***&Pass=***". The
    // lookahead leaves a value that already starts with the mask alone.
    static const QRegularExpression user(QStringLiteral("(\\bUser[= ])(?!\\*\\*\\*)[^&\\s]+"));
    QString masked = line;
    masked.replace(pass, QStringLiteral("\\1***"));
    masked.replace(user, QStringLiteral("\\1***"));
    return masked;
}

} // namespace

QString log_line_text(const QByteArray &line)
{
    const QByteArray bytes = without_line_end(line);
    // A UTF-8 character takes at most four bytes, so the first 16000 bytes are enough for 4000
    // characters and a huge line is not decoded whole.
    QString text = QString::fromUtf8(bytes.left(log_line_limit * 4));
    const int dropped = text.size() > log_line_limit ? text.size() - log_line_limit : 0;
    if (dropped > 0)
        text.truncate(log_line_limit);
    for (QChar &c : text) {
        // Testing single UTF-16 units is enough: the control ranges all lie below U+2070, where no
        // surrogate falls.
        if (is_console_control(c.unicode()))
            c = QChar::ReplacementCharacter;
    }
    if (dropped > 0 || bytes.size() > log_line_limit * 4)
        text += QStringLiteral(" [cut, %1 bytes in all]").arg(bytes.size());
    return text;
}

QString stamped_log_line(const QDateTime &utc, Avrel_console_stream stream, const QString &text, qint64 process_id)
{
    QString line = utc.toUTC().toString(QStringLiteral("yyyy-MM-ddThh:mm:ss.zzzZ"));
    if (process_id >= 0)
        line += QStringLiteral(" [%1]").arg(process_id);
    return line + (stream == Avrel_console_stream::out ? QStringLiteral(" out ") : QStringLiteral(" err ")) + text;
}

QString mask_log_line(const QString &line, const QSet<QString> &names, const QSet<QString> &passwords)
{
    QString masked = line;
    // Longest first, so that a password holding a shorter one goes whole.
    QStringList secrets(passwords.cbegin(), passwords.cend());
    // With "night" and "nightfall" known, the shorter one first would leave "***fall".
    std::sort(secrets.begin(), secrets.end(), [](const QString &a, const QString &b) { return a.size() > b.size(); });
    for (const QString &secret : qAsConst(secrets)) {
        // A password of one character would mask that character all over the line.
        if (secret.size() >= 2)
            masked.replace(secret, mask);
    }
    masked = masked_items(masked);

    QStringList words;
    for (const QString &name : names) {
        // Escaped, so that a dot in a name matches only a dot. An empty name would match between
        // any two characters.
        if (!name.isEmpty() && name != mask)
            words << QRegularExpression::escape(name);
    }
    if (!words.isEmpty()) {
        std::sort(words.begin(), words.end(), [](const QString &a, const QString &b) { return a.size() > b.size(); });
        // The name "anna" is masked in "(anna)" but not in "joanna" or "anna-2". The Unicode
        // option lets \w cover letters beyond ASCII, so these too count as part of a word.
        const QRegularExpression known(
            QStringLiteral("(?<!%1)(?:%2)(?!%1)").arg(name_character, words.join(QLatin1Char('|'))),
            QRegularExpression::UseUnicodePropertiesOption);
        masked.replace(known, mask);
    }
    return masked;
}

QString avrel_data_folder()
{
    // Not a QT_ name: Wine drops those on the way to a Windows program.
    const QString chosen = qEnvironmentVariable("AVREL_DATA_DIR");
    return chosen.isEmpty() ? QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation)
                            : QDir::cleanPath(QDir::fromNativeSeparators(chosen));
}

QString tcs_log_folder()
{
    return avrel_data_folder() + QStringLiteral("/logs");
}

QString log_file_name(const QDate &date)
{
    return date.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(".log");
}

int remove_dated_files(const QString &folder, const QRegularExpression &name_pattern, const QDate &today, int keep_days)
{
    // With 60 days and today 2026-05-04 this is 2026-03-05: that day's file stays, the one of
    // 2026-03-04 goes.
    const QDate oldest_kept = today.addDays(-keep_days);
    int removed = 0;
    const QDir dir(folder);
    for (const QString &name : dir.entryList(QDir::Files)) {
        const QRegularExpressionMatch match = name_pattern.match(name);
        if (!match.hasMatch())
            continue;
        const QDate date = QDate::fromString(match.captured(1), QStringLiteral("yyyy-MM-dd"));
        // A name with an impossible date, such as 2026-02-30, gives an invalid date and its file
        // stays. A file that cannot be removed is not counted.
        if (date.isValid() && date < oldest_kept && QFile::remove(dir.filePath(name)))
            ++removed;
    }
    return removed;
}

int remove_old_logs(const QString &folder, const QDate &today, int keep_days)
{
    static const QRegularExpression daily(QStringLiteral("^(\\d{4}-\\d{2}-\\d{2})\\.log$"));
    return remove_dated_files(folder, daily, today, keep_days);
}

Avrel_console_log::Avrel_console_log(const QString &log_folder, Clock utc_clock)
    : folder(log_folder),
      clock(utc_clock ? std::move(utc_clock) : Clock([] { return QDateTime::currentDateTimeUtc(); })),
      process_id(QCoreApplication::applicationPid())
{ }

Avrel_console_log::~Avrel_console_log()
{
    // Before the last lines, so that an error line written by fail() does not come back to take().
    // The sink may still be called below, so what it uses must outlive this object or be cleared
    // with set_sink() first.
    if (subscription)
        console_unsubscribe(subscription);
    // A last line without its line end is still written.
    if (!partial_out.isEmpty())
        write_line(Avrel_console_stream::out, partial_out);
    if (!partial_err.isEmpty())
        write_line(Avrel_console_stream::err, partial_err);
}

void Avrel_console_log::start()
{
    if (subscription)
        return;
    const QDate today = clock().date();
    // Host, targets and times are for the user alone.
    make_private_folder(folder);
    remove_old_logs(folder, today);
    make_private_files_in(folder);
    open_day(today);
    // Last: if today's file cannot be opened, the line from fail() would otherwise come back
    // through take() and reach the sink twice. The listener holds this, so the destructor has to
    // unsubscribe it.
    subscription = console_subscribe(
        [this](Avrel_console_stream stream, const QByteArray &bytes) { take(stream, bytes); });
}

void Avrel_console_log::add_user_name(const QString &name)
{
    if (!name.isEmpty())
        names.insert(name);
}

void Avrel_console_log::add_password(const QString &password)
{
    if (!password.isEmpty())
        passwords.insert(password);
}

QString Avrel_console_log::file_path() const
{
    return file.isOpen() ? file.fileName() : QString();
}

void Avrel_console_log::take(Avrel_console_stream stream, const QByteArray &bytes)
{
    // One buffer per stream, so that half a line of output is not joined to an error line.
    QByteArray &partial = stream == Avrel_console_stream::out ? partial_out : partial_err;
    partial += bytes;
    int from = 0;
    int end;
    // "ab\ncd" writes "ab" and keeps "cd"; a following "e\n" then completes "cde".
    while ((end = partial.indexOf('\n', from)) >= 0) {
        write_line(stream, partial.mid(from, end - from));
        from = end + 1;
    }
    partial.remove(0, from);
    // A writer that never ends its line must not grow this without bound.
    if (partial.size() > log_line_limit * 4) {
        write_line(stream, partial);
        partial.clear();
    }
}

void Avrel_console_log::write_line(Avrel_console_stream stream, const QByteArray &line)
{
    const QDateTime now = clock();
    const QString text = log_line_text(line);
    // The window first: a failure's own line follows the line it failed on.
    if (sink)
        sink(stamped_log_line(now, stream, text), stream);
    // Another date opens its file at once, even after a failure. On the same day a closed file is
    // tried again only when log_retry_ms has passed since failed_at; until then lines reach the
    // sink alone.
    if (now.date() != file_date)
        open_day(now.date());
    else if (!file.isOpen() && failed_at.isValid() && failed_at.msecsTo(now) >= log_retry_ms)
        open_day(file_date);
    if (file.isOpen()) {
        QByteArray bytes = stamped_log_line(now, stream, mask_log_line(text, names, passwords), process_id).toUtf8();
        bytes += '\n';
        if (after_half_line)
            bytes.prepend('\n');
        // Line by line: a crash loses nothing written before it.
        if (file.write(bytes) == bytes.size() && file.flush()) {
            after_half_line = false;
            // Cleared only by a complete write, not by a successful open, so a file that opens but
            // takes no data is reported once.
            failing = false;
        } else {
            fail(now, file.errorString());
        }
    }
}

bool Avrel_console_log::open_day(const QDate &date)
{
    file.close();
    // Set before the open is tried: otherwise each line after a failed open would look like a new
    // day and try again at once.
    file_date = date;
    file.setFileName(QDir(folder).filePath(log_file_name(date)));
    if (file.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Text)) {
        make_private_file(file.fileName());
        // A line cut off by the failure ends before the next one starts.
        after_half_line = failing && !ends_with_line_end(file.fileName());
        failed_at = QDateTime();
        return true;
    }
    fail(clock(), file.errorString());
    return false;
}

void Avrel_console_log::fail(const QDateTime &now, const QString &reason)
{
    file.close();
    // Renewed by each failure, also a silent one, so the waiting time starts again.
    failed_at = now;
    if (failing)
        return;
    failing = true;
    const QString message = QStringLiteral("Cannot write the TCS log ") + file.fileName() + QStringLiteral(": ")
        + reason;
    console_err_line(console_safe(message));
    // From inside a console listener that line reaches no listener: the
    // window is told here.
    if (sink)
        sink(stamped_log_line(now, Avrel_console_stream::err, console_safe(message)), Avrel_console_stream::err);
}

bool Avrel_console_log::ends_with_line_end(const QString &path)
{
    QFile written(path);
    // An unreadable or empty file counts as ended, so no blank line is put before the next one. A
    // second handle is needed because the log's own is open for writing only.
    if (!written.open(QIODevice::ReadOnly) || written.size() == 0)
        return true;
    char last = '\n';
    return !written.seek(written.size() - 1) || !written.getChar(&last) || last == '\n';
}
