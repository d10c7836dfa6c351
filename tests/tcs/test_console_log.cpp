// SPDX-License-Identifier: GPL-3.0-or-later
// The TCS log without a window: the console's subscription, line texts,
// masking for the file, the daily files and their removal.

#include "common/console_capture.h"
#include "common/native_text.h"
#include "tcs/console.h"
#include "tcs/console_log.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// A file that can't be opened reads as empty, so a missing log fails the comparison with the
// expected text.
QByteArray read_file(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

// QVERIFY returns from this helper only: after a failure the test is marked as failed, but the
// caller runs on.
void touch(const QString &path)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("x\n");
}

} // namespace

// A slot whose name ends in _data fills the table for the slot without that ending. Most of the
// log tests write through the console functions and pass in their own clock, so that stamps, file
// names and waiting times can be checked exactly without real delays.
class Test_console_log : public QObject
{
    Q_OBJECT

private slots:
    void subscribers_get_every_write();
    void line_text_data();
    void line_text();
    void masking_data();
    void masking();
    void old_files_removed();
    void file_and_sink();
    void new_file_after_midnight();
    void unwritable_folder();
    void folder_follows_the_data_dir_data();
    void folder_follows_the_data_dir();
    void full_disk();
    void full_disk_next_day();
};

void Test_console_log::subscribers_get_every_write()
{
    // Collects what the listener is given, one entry per call, so both the number of calls and
    // their bytes can be checked.
    QList<QPair<Avrel_console_stream, QByteArray>> got;
    const int id = console_subscribe([&got](Avrel_console_stream stream, const QByteArray &bytes) {
        got.append({stream, bytes});
        // A listener's own line reaches the stream but not the listeners.
        console_err_line(QStringLiteral("from the listener"));
    });
    {
        Console_capture quiet;
        console_out_line(QStringLiteral("one"));
        console_err("two\n");
        // One write with two lines must arrive as one call: listeners get the bytes as written,
        // not split into lines.
        console_out("three\nfour\n");
        console_relay(Avrel_console_stream::err, "five\n");
        // Unsubscribed while the capture is still on, so the next write shows that the id no
        // longer receives anything.
        console_unsubscribe(id);
        console_out_line(QStringLiteral("after"));
    }
    // Four writes came before the unsubscribe. A larger number would mean that the listener's own
    // line came back to it or that "after" was still delivered.
    QCOMPARE(got.size(), 4);
    QCOMPARE(got.at(0).first, Avrel_console_stream::out);
    QCOMPARE(got.at(0).second, QByteArray("one\n"));
    QCOMPARE(got.at(1).first, Avrel_console_stream::err);
    QCOMPARE(got.at(1).second, QByteArray("two\n"));
    QCOMPARE(got.at(2).second, QByteArray("three\nfour\n"));
    QCOMPARE(got.at(3).first, Avrel_console_stream::err);
    QCOMPARE(got.at(3).second, QByteArray("five\n"));
}

void Test_console_log::line_text_data()
{
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<QString>("text");
    QTest::newRow("line end dropped") << QByteArray("State=Ok\n") << QStringLiteral("State=Ok");
    QTest::newRow("CR LF dropped") << QByteArray("State=Ok\r\n") << QStringLiteral("State=Ok");
    // The escape byte and the delete byte each become U+FFFD. The "[2J" after the escape is
    // ordinary text and stays, but without the escape it no longer controls a terminal.
    QTest::newRow("tab kept, controls shown")
        << QByteArray("a\tb\x1b[2Jc\x7f") << QStringLiteral("a\tb\uFFFD[2Jc\uFFFD");
    QTest::newRow("UTF-8") << QByteArray("Объект M 31") << QStringLiteral("Объект M 31");
    // Ten bytes over the limit: the text keeps log_line_limit characters, and the note gives the
    // length of the whole line, not of the part cut off.
    const QByteArray long_line(log_line_limit + 10, 'x');
    QTest::newRow("cut with a note") << long_line
                                     << QString(log_line_limit, QLatin1Char('x'))
            + QStringLiteral(" [cut, %1 bytes in all]").arg(long_line.size());
}

void Test_console_log::line_text()
{
    QFETCH(QByteArray, line);
    QFETCH(QString, text);
    QCOMPARE(log_line_text(line), text);
}

void Test_console_log::masking_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("masked");
    QTest::newRow("level line") << "User=observer Level=3"
                                << "User=*** Level=3";
    // "someone" is not among the known names, so the value after User= must be masked because of
    // its key alone.
    QTest::newRow("level line, user not known") << "User=someone Level=1"
                                                << "User=*** Level=1";
    // The masked value ends at the &, so the rest of the request stays readable, and a password
    // already shown as *** is left as it is.
    QTest::newRow("request in an error text")
        << "Avrel read error 203 Error transferring http://h/tcs/atcs_send.cgi?User=observer&Pass=***&Cmd=Stop"
        << "Avrel read error 203 Error transferring http://h/tcs/atcs_send.cgi?User=***&Pass=***&Cmd=Stop";
    // u1 is not a known name either; both values here follow a key.
    QTest::newRow("password item in clear") << "?User=u1&Pass=nebula42&Cmd=Stop"
                                            << "?User=***&Pass=***&Cmd=Stop";
    QTest::newRow("state line with its = turned into a blank") << "User observer"
                                                               << "User ***";
    // There is no User= here, so the name is found only because it is in the list of known names.
    QTest::newRow("refusal naming the user") << "Permission denied: level 1 user guest may not Slew (needs level 3)"
                                             << "Permission denied: level 1 user *** may not Slew (needs level 3)";
    // Known names match as whole words only. Otherwise a user called guest would spoil guestbook
    // and guest2.
    QTest::newRow("a name inside a longer word stays") << "guestbook guest2 guest"
                                                       << "guestbook guest2 ***";
    // Unlike names, a known password is masked inside a longer word too. The x on either side
    // stays although "x" is also in the password set: so short a password is not searched for,
    // since it would blot out ordinary text.
    QTest::newRow("known password anywhere") << "echo xnebula42x"
                                             << "echo x***x";
    // Coordinates, colons and signs must come through untouched.
    QTest::newRow("nothing to mask") << "Slew accepted: M 31 00:42:44.3 +41:16:09 epoch 2000.0"
                                     << "Slew accepted: M 31 00:42:44.3 +41:16:09 epoch 2000.0";
}

void Test_console_log::masking()
{
    QFETCH(QString, line);
    QFETCH(QString, masked);
    // The empty name must be ignored, as it would match at every position. It is in the set for
    // every row, so any row would show the damage.
    const QSet<QString> names{QStringLiteral("observer"), QStringLiteral("guest"), QString()};
    const QSet<QString> passwords{QStringLiteral("nebula42"), QStringLiteral("x")};
    QCOMPARE(mask_log_line(line, names, passwords), masked);
}

void Test_console_log::old_files_removed()
{
    QTemporaryDir dir;
    // A fixed date makes the result independent of the day the test runs. Sixty days before it is
    // 2026-03-05.
    const QDate today(2026, 5, 4);
    // The limit is inclusive: a log exactly 60 days old stays and one of 61 days goes. The other
    // two names are not daily logs, one for lack of a date and one for its ending, so they stay
    // whatever their age.
    const QStringList kept{log_file_name(today.addDays(-60)), log_file_name(today), QStringLiteral("notes.log"),
                           QStringLiteral("2026-01-01.txt")};
    const QStringList gone{log_file_name(today.addDays(-61)), log_file_name(today.addDays(-400))};
    // All files are created now, so the age can only come from the date in the name, not from the
    // file's time stamp.
    for (const QString &name : kept + gone)
        touch(dir.filePath(name));
    // The return value is the number of files removed.
    QCOMPARE(remove_old_logs(dir.path(), today), gone.size());
    for (const QString &name : kept)
        QVERIFY2(QFile::exists(dir.filePath(name)), qPrintable(name));
    for (const QString &name : gone)
        QVERIFY2(!QFile::exists(dir.filePath(name)), qPrintable(name));
}

void Test_console_log::file_and_sink()
{
    // The process number appears in the file's lines but not in those given to the sink.
    const QByteArray pid = " [" + QByteArray::number(QCoreApplication::applicationPid()) + "]";
    QTemporaryDir dir;
    // This folder does not exist yet; the log has to create it.
    const QString folder = dir.filePath(QStringLiteral("logs"));
    QDateTime now(QDate(2026, 5, 4), QTime(21, 3, 4, 123), Qt::UTC);
    QStringList shown;
    {
        // The clock is captured by reference, so a test can move time by assigning to now. The
        // inner scope matters as well: the log is destroyed at its end, before the final checks.
        Avrel_console_log log(folder, [&now] { return now; });
        // The sink, the names and the passwords are set before start(), so they are in place for
        // the first line.
        log.set_sink([&shown](const QString &line, Avrel_console_stream) { shown << line; });
        log.add_user_name(QStringLiteral("observer"));
        log.add_password(QStringLiteral("nebula42"));
        log.start();
        // The path is known right after start(), before any line has been written.
        QCOMPARE(log.file_path(), QDir(folder).filePath(QStringLiteral("2026-05-04.log")));

        Console_capture quiet;
        console_out_line(QStringLiteral("User=observer Level=3"));
        // Written line by line: on disk before the log is closed.
        QCOMPARE(read_file(log.file_path()), native_text("2026-05-04T21:03:04.123Z" + pid + " out User=*** Level=3\n"));
        // A line in two writes is one line.
        console_err("Avrel read error 5 http://h/?User=observer&Pa");
        // The split falls inside the key Pass=, so the pieces must be joined before the line is
        // masked.
        console_err("ss=nebula42\n");
        // Without a line end this is held back as unfinished. It comes out, as a line of its own,
        // when the log is destroyed.
        console_out("half a line");
    }
    // The sink gets the lines unmasked, with the user name and the password in them; masking
    // applies to the file only.
    QCOMPARE(shown,
             (QStringList{QStringLiteral("2026-05-04T21:03:04.123Z out User=observer Level=3"),
                          QStringLiteral("2026-05-04T21:03:04.123Z err Avrel read error 5 "
                                         "http://h/?User=observer&Pass=nebula42"),
                          QStringLiteral("2026-05-04T21:03:04.123Z out half a line")}));
    const QByteArray file = read_file(QDir(folder).filePath(QStringLiteral("2026-05-04.log")));
    QCOMPARE(file,
             native_text("2026-05-04T21:03:04.123Z" + pid + " out User=*** Level=3\n2026-05-04T21:03:04.123Z" + pid
                         + " err Avrel read error 5 http://h/?User=***&Pass=***\n2026-05-04T21:03:04.123Z" + pid
                         + " out half a line\n"));
}

void Test_console_log::new_file_after_midnight()
{
    QTemporaryDir dir;
    // A tenth of a second before midnight in UTC, the zone used for the stamps and the file names.
    QDateTime now(QDate(2026, 5, 4), QTime(23, 59, 59, 900), Qt::UTC);
    Avrel_console_log log(dir.path(), [&now] { return now; });
    // An old file goes at start; one of the last 60 days stays.
    touch(dir.filePath(QStringLiteral("2026-03-01.log")));
    // Exactly 60 days before 4 May, the oldest date that is kept.
    touch(dir.filePath(QStringLiteral("2026-03-05.log")));
    log.start();
    QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("2026-03-01.log"))));
    QVERIFY(QFile::exists(dir.filePath(QStringLiteral("2026-03-05.log"))));
    Console_capture quiet;
    console_out_line(QStringLiteral("before"));
    // Moves the clock from 23:59:59.900 to 00:00:00.100 on the next day.
    now = now.addMSecs(200);
    console_out_line(QStringLiteral("after"));
    const QByteArray pid = " [" + QByteArray::number(QCoreApplication::applicationPid()) + "]";
    QCOMPARE(read_file(dir.filePath(QStringLiteral("2026-05-04.log"))),
             native_text("2026-05-04T23:59:59.900Z" + pid + " out before\n"));
    // The day is taken from the clock for each line: no restart is needed, and the earlier file
    // keeps what it had.
    QCOMPARE(read_file(dir.filePath(QStringLiteral("2026-05-05.log"))),
             native_text("2026-05-05T00:00:00.100Z" + pid + " out after\n"));
    // The reported path has moved on to the new day's file.
    QCOMPARE(log.file_path(), dir.filePath(QStringLiteral("2026-05-05.log")));
}

void Test_console_log::unwritable_folder()
{
    QTemporaryDir dir;
    // A file where the folder should be.
    touch(dir.filePath(QStringLiteral("logs")));
    QStringList shown;
    // No clock is passed, so the stamps hold the real time; the checks below therefore look only
    // at the text around them.
    Avrel_console_log log(dir.filePath(QStringLiteral("logs")));
    log.set_sink([&shown](const QString &line, Avrel_console_stream) { shown << line; });
    // Capturing starts before start(), because the failure is reported there and not at the first
    // line.
    Console_capture console;
    log.start();
    console_out_line(QStringLiteral("still shown"));
    console.restore();
    // An empty path means that no file is being written.
    QCOMPARE(log.file_path(), QString());
    QVERIFY2(console.err().startsWith("Cannot write the TCS log "), console.err().constData());
    // The window is told of the failure too.
    QCOMPARE(shown.size(), 2);
    // The report comes first and the console line second: a log without a file still serves the
    // sink.
    QVERIFY2(shown.first().contains(QStringLiteral(" err Cannot write the TCS log ")), qPrintable(shown.first()));
    QVERIFY(shown.last().endsWith(QStringLiteral(" out still shown")));
}

// A full disk: one line for the run of failures, in the window as well, the
// window still gets every line, and the file is tried again after ten
// minutes or at the next day's file, on a new line after a half one.
void Test_console_log::full_disk()
{
#ifndef Q_OS_LINUX
    QSKIP("needs /dev/full");
#endif
    QTemporaryDir dir;
    QDateTime now(QDate(2026, 5, 4), QTime(21, 0), Qt::UTC);
    const QString day = dir.filePath(QStringLiteral("2026-05-04.log"));
    // /dev/full can be opened, but every write to it fails for lack of space. With the link under
    // the day's name, start() succeeds and the failure comes with the first line.
    QVERIFY(QFile::link(QStringLiteral("/dev/full"), day));
    QStringList shown;
    Avrel_console_log log(dir.path(), [&now] { return now; });
    log.set_sink([&shown](const QString &line, Avrel_console_stream) { shown << line; });
    log.start();
    Console_capture console;
    console_out_line(QStringLiteral("first"));
    console_out_line(QStringLiteral("second"));
    // Nine minutes after the failure, still within the waiting time, so "third" must cause neither
    // a new attempt nor a second report.
    now = now.addSecs(9 * 60);
    console_out_line(QStringLiteral("third"));
    const QByteArray report = "Cannot write the TCS log " + day.toUtf8() + ": No space left on device\n";
    QCOMPARE(console.err(), report);
    // The four are "first", the report, "second" and "third". The report follows directly after
    // the line whose write failed.
    QCOMPARE(shown.size(), 4);
    // Lines reach the sink without a line end, so the report's own is taken off before comparing.
    QVERIFY2(shown.at(1).endsWith(QString::fromUtf8(report.chopped(1))), qPrintable(shown.at(1)));
    QVERIFY2(shown.at(1).contains(QStringLiteral("Z err ")), qPrintable(shown.at(1)));
    QVERIFY(shown.last().endsWith(QStringLiteral(" out third")));
    // While writing fails the path is empty, just as when the folder can't be used.
    QCOMPARE(log.file_path(), QString());

    // The disk has room again, and the file ends in half a line.
    QVERIFY(QFile::remove(day));
    {
        // An ordinary file now takes the place of the link. It stops in the middle of a line, as a
        // write cut off by a full disk would leave it.
        QFile half(day);
        QVERIFY(half.open(QIODevice::WriteOnly));
        half.write("2026-05-04T21:00:00.000Z [1] out hal");
    }
    // Nine minutes and one make ten since the failure at 21:00, so the next line tries the file
    // again.
    now = now.addSecs(60);
    console_out_line(QStringLiteral("fourth"));
    QCOMPARE(log.file_path(), day);
    const QByteArray pid = " [" + QByteArray::number(QCoreApplication::applicationPid()) + "]";
    // A line end is put in first, so "fourth" does not run on from the half line. The lines lost
    // in between are not written later.
    QCOMPARE(read_file(day), "2026-05-04T21:00:00.000Z [1] out hal\n2026-05-04T21:10:00.000Z" + pid + " out fourth\n");

    console.restore();
    // Still the same single report: recovery adds nothing to the error stream.
    QCOMPARE(console.err(), report);
}

// The next day's file is tried at once, ten minutes or not.
void Test_console_log::full_disk_next_day()
{
#ifndef Q_OS_LINUX
    QSKIP("needs /dev/full");
#endif
    QTemporaryDir dir;
    QDateTime now(QDate(2026, 5, 4), QTime(23, 59), Qt::UTC);
    // Only the first day's name leads to the full device; the next day's file will be an ordinary
    // one.
    QVERIFY(QFile::link(QStringLiteral("/dev/full"), dir.filePath(QStringLiteral("2026-05-04.log"))));
    Avrel_console_log log(dir.path(), [&now] { return now; });
    log.start();
    Console_capture console;
    console_out_line(QStringLiteral("lost"));
    // From 23:59 to midnight is one minute, far less than the wait, so only the change of date can
    // explain a new attempt.
    now = now.addSecs(60);
    console_out_line(QStringLiteral("next day"));
    console.restore();
    QVERIFY2(console.err().startsWith("Cannot write the TCS log "), console.err().constData());
    const QByteArray pid = " [" + QByteArray::number(QCoreApplication::applicationPid()) + "]";
    // "lost" is not carried over: the new file starts with the first line of its own day.
    QCOMPARE(read_file(dir.filePath(QStringLiteral("2026-05-05.log"))),
             "2026-05-05T00:00:00.000Z" + pid + " out next day\n");
}

void Test_console_log::folder_follows_the_data_dir_data()
{
    QTest::addColumn<QByteArray>("data_dir");
    QTest::addColumn<QString>("folder");
    const QString home = QDir::homePath();
    QTest::newRow("set") << (home + QStringLiteral("/night data")).toUtf8()
                         << home + QStringLiteral("/night data/logs");
    // On Windows this gives backslashes. The result must have forward slashes and no doubled one
    // before "logs".
    QTest::newRow("native separators, trailing one")
        << QDir::toNativeSeparators(home + QStringLiteral("/night/")).toUtf8() << home + QStringLiteral("/night/logs");
    // Asked of Qt rather than spelled out, since the standard folder differs by platform and user.
    const QString standard = QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation)
        + QStringLiteral("/logs");
    // An empty array is not a null one: this row sets the variable to nothing and the next removes
    // it. Both must lead to the standard folder.
    QTest::newRow("empty") << QByteArray("") << standard;
    QTest::newRow("unset") << QByteArray() << standard;
}

// AVREL_DATA_DIR chooses the data folder on every platform; without it the
// folder is the standard one, which follows XDG_DATA_HOME on Linux only.
void Test_console_log::folder_follows_the_data_dir()
{
    QFETCH(QByteArray, data_dir);
    QFETCH(QString, folder);
    const QByteArray kept = qgetenv("AVREL_DATA_DIR");
    // isNull() and not isEmpty(), or the "empty" row would remove the variable and test the same
    // thing as "unset".
    if (data_dir.isNull())
        qunsetenv("AVREL_DATA_DIR");
    else
        qputenv("AVREL_DATA_DIR", data_dir);
    // The variable is read at the time of the call, so the result is kept before the old value is
    // put back.
    const QString chosen = tcs_log_folder();
    // Done before the comparison, because a failing QCOMPARE returns at once and would leave the
    // test value in place for later tests.
    qputenv("AVREL_DATA_DIR", kept);
    QCOMPARE(chosen, folder);
}

// Creates a QCoreApplication only, so these tests run without a display.
QTEST_GUILESS_MAIN(Test_console_log)
#include "test_console_log.moc"
