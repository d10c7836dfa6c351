// SPDX-License-Identifier: GPL-3.0-or-later
// The program stopped by a signal (a copy of it built from its own main()
// with a driver that leaves unsaved rows, see stop_signal_driver.cpp), and
// its next start. Needs POSIX signals and the kill command: skipped
// elsewhere.

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QSysInfo>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// The macro must expand to a quoted string, as QStringLiteral takes only a literal. initTestCase()
// checks that the path can be run.
const QString child_program = QStringLiteral(AVREL_STOP_CHILD);

// On Unix, Qt reports the owner's bits a second time as the User bits when the caller owns the
// file, so an exact comparison with QFile::permissions() needs both sets. This value is mode 0600,
// owner_folder is 0700 and all_read is 0644.
const QFileDevice::Permissions owner_file = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser
    | QFileDevice::WriteUser;
const QFileDevice::Permissions owner_folder = owner_file | QFileDevice::ExeOwner | QFileDevice::ExeUser;
const QFileDevice::Permissions all_read = owner_file | QFileDevice::ReadGroup | QFileDevice::ReadOther;

// Opening with WriteOnly empties a file that is already there. The file is closed on return,
// before the caller changes its mode or starts the child.
bool write_file(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// A file that cannot be opened reads as empty, so a missing file shows up as a failed comparison
// in the caller.
QByteArray read_file(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// For 5 March 2024, "01-02-03" and 11 this gives "2024-03-05T01-02-03Z-11.lst", the form that
// signal_keeps_unsaved_rows() checks by pattern. The Z marks UTC, so callers pass a UTC date.
QString recovery_name(const QDate &date, const char *time, qint64 pid)
{
    return date.toString(QStringLiteral("yyyy-MM-dd")) + QLatin1Char('T') + QLatin1String(time)
        + QStringLiteral("Z-%1.lst").arg(pid);
}

} // namespace

// Each case builds a private home folder, runs the child in it with start(), polls with wait_for()
// until the output shows that the child has reached the wanted point, stops it, and only then
// checks the exit state, the files, their modes and the log. The cases share nothing but
// silent_host, which has to listen before the first start() because its port goes into the child's
// environment.
class Test_stop_signals : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void signal_keeps_unsaved_rows_data();
    void signal_keeps_unsaved_rows();
    void next_start_names_recovery_files_and_closes_modes();

private:
    // A run of the program with its own folders in home.
    void start(QProcess *program, const QTemporaryDir &home, const QString &list = QString());
    static bool wait_for(QProcess *program, QByteArray *out, QByteArray *err, const QByteArray &wanted_out,
                         const QByteArray &wanted_err);
    static void send(QProcess *program, const QString &signal_name);

    // Takes connections and never answers: no reply and no box for 10 min.
    QTcpServer silent_host;
};

void Test_stop_signals::initTestCase()
{
#ifndef Q_OS_UNIX
    QSKIP("POSIX signals only");
#endif
    // When a check fails here, QtTest runs none of the cases, so a child that was not built is
    // reported once and not as a timeout in each row.
    QVERIFY(QFileInfo(child_program).isExecutable());
    // Port 0 lets the system choose a free port; start() asks serverPort() for the number.
    QVERIFY(silent_host.listen(QHostAddress::LocalHost, 0));
}

// A child that does not start is noticed by wait_for(), which returns false at once for a process
// that is not running. The home folder belongs to the caller and must outlive the child.
void Test_stop_signals::start(QProcess *program, const QTemporaryDir &home, const QString &list)
{
    // setProcessEnvironment() replaces the child's whole environment, so the changes go on top of
    // a copy of the test's own; otherwise PATH and the like would be lost.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    // The cases read the child's output as UTF-8 and expect the new row in UTF-8 in the recovery
    // file, whatever locale the test itself runs in.
    environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
    environment.insert(QStringLiteral("XDG_DATA_HOME"), home.filePath(QStringLiteral("data")));
    // The cases look for the recovery and logs folders under this same path, so the two must
    // change together.
    environment.insert(QStringLiteral("AVREL_DATA_DIR"), home.filePath(QStringLiteral("data/avrel_obj_list")));
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral("config")));
    // An empty value would mean /etc/xdg.
    QDir(home.path()).mkpath(QStringLiteral("system"));
    environment.insert(QStringLiteral("XDG_CONFIG_DIRS"), home.filePath(QStringLiteral("system")));
    environment.insert(QStringLiteral("AVREL_TCS_HOST"), QStringLiteral("127.0.0.1:%1").arg(silent_host.serverPort()));
    // 600000 ms is 10 minutes, far beyond the 30 s waits, so the request to silent_host cannot
    // time out during a case.
    environment.insert(QStringLiteral("AVREL_TCS_TIMEOUT_MS"), QStringLiteral("600000"));
    if (!list.isEmpty())
        environment.insert(QStringLiteral("AVREL_TEST_LIST"), list);
    program->setProcessEnvironment(environment);
    program->start(child_program, {});
    program->waitForStarted();
}

// Output is added to out and err, so callers can search all of it later and append what comes
// after. The loop ends when both texts are there, after 30 s, or when the child is no longer
// running; the texts are then looked for once more, so that the last read counts too.
bool Test_stop_signals::wait_for(QProcess *program, QByteArray *out, QByteArray *err, const QByteArray &wanted_out,
                                 const QByteArray &wanted_err)
{
    QElapsedTimer clock;
    clock.start();
    while (!(out->contains(wanted_out) && err->contains(wanted_err)) && clock.elapsed() < 30000
           && program->state() == QProcess::Running) {
        // This wakes early only for standard output, the current read channel. The 100 ms limit
        // bounds how long text that comes on standard error alone stays unread.
        program->waitForReadyRead(100);
        *out += program->readAllStandardOutput();
        *err += program->readAllStandardError();
    }
    return out->contains(wanted_out) && err->contains(wanted_err);
}

// Cuts "SIG" off the name, so "SIGTERM" becomes "-TERM". QProcess::execute() waits for kill to
// end, and 0 means that the signal was sent. A failed comparison leaves only this helper: the case
// is marked as failed but its caller runs on.
void Test_stop_signals::send(QProcess *program, const QString &signal_name)
{
    QCOMPARE(QProcess::execute(QStringLiteral("kill"),
                               {QLatin1Char('-') + signal_name.mid(3), QString::number(program->processId())}),
             0);
}

void Test_stop_signals::signal_keeps_unsaved_rows_data()
{
    QTest::addColumn<QString>("signal_name");
    QTest::addColumn<int>("count");
    QTest::newRow("SIGTERM") << QStringLiteral("SIGTERM") << 1;
    QTest::newRow("SIGINT") << QStringLiteral("SIGINT") << 1;
    QTest::newRow("SIGHUP") << QStringLiteral("SIGHUP") << 1;
    // timeout(1) signals the process, then its group: one request.
    QTest::newRow("SIGTERM twice at once") << QStringLiteral("SIGTERM") << 2;
}

// The rows as a save would write them (one kept as the bytes read, not in
// the locale's encoding), in a private file, then the stop line, last.
void Test_stop_signals::signal_keeps_unsaved_rows()
{
    QFETCH(QString, signal_name);
    QFETCH(int, count);
    QTemporaryDir home;
    QVERIFY(home.isValid());
    // The byte E9 followed by a space is not valid UTF-8, so decoding the list and encoding it
    // again under the child's UTF-8 locale would change it. The comparison of the recovery file
    // below depends on this.
    const QByteArray list_bytes = "# caf\xe9 in Latin-1\n"
                                  " 05 16 41.36 : +45 59 52.8 ; 2000.0 # Capella\n";
    const QString list = home.filePath(QStringLiteral("night.lst"));
    QVERIFY(write_file(list, list_bytes));

    QProcess program;
    start(&program, home, list);
    QByteArray out;
    QByteArray err;
    // The signal must not go out before the child has said that it holds unsaved rows, or there
    // might be nothing to keep.
    QVERIFY2(wait_for(&program, &out, &err, "ready unsaved\n", "TCS web host "), QByteArray(out + err).constData());
    // With MultilineOption, ^ and $ match at each line's ends, and the dot stops at a line break,
    // so the capture is the rest of that one line.
    const QRegularExpressionMatch row = QRegularExpression(QStringLiteral("^row: (.*)$"),
                                                           QRegularExpression::MultilineOption)
                                            .match(QString::fromUtf8(out));
    QVERIFY2(row.hasMatch(), out.constData());
    // Read while the child runs: processId() gives 0 once it has ended, and the recovery file's
    // name carries this number.
    const qint64 pid = program.processId();
    for (int i = 0; i < count; ++i)
        send(&program, signal_name);
    QVERIFY(program.waitForFinished(30000));
    out += program.readAllStandardOutput();
    err += program.readAllStandardError();
    // QProcess reports a process killed by a signal as CrashExit, so this shows that the child
    // handled the signal and left by itself.
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QCOMPARE(program.exitCode(), 0);

    QVERIFY2(err.contains(QByteArray("Stopping on " + signal_name.toLatin1() + '\n')), err.constData());
    // One also when the signal was sent twice.
    QCOMPARE(err.count("Stopping on "), 1);
    const QRegularExpressionMatch kept = QRegularExpression(QStringLiteral("^Unsaved objects list kept in (.*)$"),
                                                            QRegularExpression::MultilineOption)
                                             .match(QString::fromUtf8(err));
    QVERIFY2(kept.hasMatch(), err.constData());
    QCOMPARE(err.count("Unsaved objects list kept in "), 1);
    const QString folder = home.filePath(QStringLiteral("data/avrel_obj_list/recovery"));
    const QFileInfo file(kept.captured(1));
    QCOMPARE(file.absolutePath(), folder);
    QVERIFY2(QRegularExpression(QStringLiteral("^\\d{4}-\\d\\d-\\d\\dT\\d\\d-\\d\\d-\\d\\dZ-%1\\.lst$").arg(pid))
                 .match(file.fileName())
                 .hasMatch(),
             qPrintable(file.fileName()));
    // Compared as bytes: the two lines of the original list unchanged, then the unsaved row and
    // its line end.
    QCOMPARE(read_file(file.filePath()), list_bytes + row.captured(1).toUtf8() + '\n');
    QCOMPARE(QFile::permissions(file.filePath()), owner_file);
    QCOMPARE(QFile::permissions(folder), owner_folder);

    // Without trimmed() the final line end would leave an empty last item after the split.
    const QList<QByteArray> out_lines = out.trimmed().split('\n');
    QVERIFY2(out_lines.last().startsWith("Avrel_Obj_List stop "), out.constData());
    // In the log, where both streams meet, the stop line is the last.
    const QString logs = home.filePath(QStringLiteral("data/avrel_obj_list/logs"));
    // The names are dates written year first, so sorting by name puts the newest log last, also
    // when a run passes midnight.
    const QStringList days = QDir(logs).entryList({QStringLiteral("*.log")}, QDir::Files, QDir::Name);
    QVERIFY(!days.isEmpty());
    const QList<QByteArray> log_lines = read_file(QDir(logs).filePath(days.last())).trimmed().split('\n');
    QVERIFY2(log_lines.last().contains(" out Avrel_Obj_List stop "), log_lines.last().constData());
    QVERIFY2(log_lines.at(log_lines.size() - 2).contains(" err Unsaved objects list kept in "),
             log_lines.at(log_lines.size() - 2).constData());
}

// At the next start: recovery files older than 60 days go, the others are
// named after the start lines; the data folders and files become the
// owner's alone, but nothing through a symbolic link.
void Test_stop_signals::next_start_names_recovery_files_and_closes_modes()
{
    QTemporaryDir home;
    QVERIFY(home.isValid());
    const QDir data(home.filePath(QStringLiteral("data/avrel_obj_list")));
    QVERIFY(data.mkpath(QStringLiteral("recovery")) && data.mkpath(QStringLiteral("logs")));
    const QDate today = QDateTime::currentDateTimeUtc().date();
    const QString recovery = data.filePath(QStringLiteral("recovery"));
    const QString logs = data.filePath(QStringLiteral("logs"));
    // Both ages stay clear of the limit at any hour: this file is at least 60 days and 22 hours
    // old, the kept one at most 59 days and 20 hours.
    const QString old_file = QDir(recovery).filePath(recovery_name(today.addDays(-61), "01-02-03", 11));
    const QString kept_file = QDir(recovery).filePath(recovery_name(today.addDays(-59), "04-05-06", 22));
    // Its name is not that of a recovery file, so it must be neither removed nor named, yet its
    // mode is still closed.
    const QString other = QDir(recovery).filePath(QStringLiteral("notes.txt"));
    const QString yesterday_log = QDir(logs).filePath(today.addDays(-1).toString(QStringLiteral("yyyy-MM-dd"))
                                                      + QStringLiteral(".log"));
    const QString outside = home.filePath(QStringLiteral("outside.txt"));
    const QString link = QDir(logs).filePath(QStringLiteral("link.log"));
    for (const QString &path : {old_file, kept_file, other, yesterday_log, outside}) {
        QVERIFY(write_file(path, "# x\n"));
        QVERIFY(QFile::setPermissions(path, all_read));
    }
    // The link lies in logs but its target lies outside the data folder, so a change of mode that
    // follows links would show on the target.
    QVERIFY(QFile::link(outside, link));
    for (const QString &folder : {recovery, logs})
        QVERIFY(QFile::setPermissions(folder,
                                      owner_folder | QFileDevice::ReadGroup | QFileDevice::ExeGroup
                                          | QFileDevice::ReadOther | QFileDevice::ExeOther));

    QProcess program;
    start(&program, home);
    QByteArray out;
    QByteArray err;
    // The line break straight after kept_file means that the match succeeds only if this is the
    // one path named.
    const QByteArray line = "Unsaved objects lists kept at an earlier stop (Read and Add list reads them back): "
        + QDir::toNativeSeparators(kept_file).toUtf8() + '\n';
    QVERIFY2(wait_for(&program, &out, &err, "Avrel_Obj_List start ", line), QByteArray(out + err).constData());
    // On Unix this sends SIGTERM.
    program.terminate();
    QVERIFY(program.waitForFinished(30000));
    err += program.readAllStandardError();
    QCOMPARE(program.exitCode(), 0);

    QVERIFY(!QFile::exists(old_file));
    QVERIFY(QFile::exists(kept_file));
    QVERIFY(QFile::exists(other));
    // The kept file and the notes: with no unsaved rows, this stop adds no recovery file.
    QCOMPARE(QDir(recovery).entryList(QDir::Files).size(), 2);
    QVERIFY2(!err.contains("Unsaved objects list kept in "), err.constData());
    QCOMPARE(err.count("Unsaved objects lists kept at an earlier stop"), 1);

    for (const QString &folder : {recovery, logs})
        QCOMPARE(QFile::permissions(folder), owner_folder);
    for (const QString &path : {kept_file, other, yesterday_log})
        QCOMPARE(QFile::permissions(path), owner_file);
    QVERIFY(QFileInfo(link).isSymLink());
    QCOMPARE(QFile::permissions(outside), all_read);

    // After the three start lines, as the log shows the two streams.
    const QString today_log = QDir(logs).filePath(today.toString(QStringLiteral("yyyy-MM-dd"))
                                                  + QStringLiteral(".log"));
    QCOMPARE(QFile::permissions(today_log), owner_file);
    const QByteArray log = read_file(today_log);
    const int start_at = log.indexOf(" out Avrel_Obj_List start ");
    // The search begins at start_at, so the host name in an earlier line is not taken. A text that
    // is not found gives -1, which fails the check below, as each position must exceed the one
    // before.
    const int third_at = log.indexOf(QByteArray(" out " + QSysInfo::machineHostName().toUtf8() + '('), start_at);
    const int named_at = log.indexOf(" err Unsaved objects lists kept at an earlier stop");
    QVERIFY2(start_at >= 0 && third_at > start_at && named_at > third_at, log.constData());
}

// Runs the cases under a QCoreApplication, so the test needs no display of its own.
QTEST_GUILESS_MAIN(Test_stop_signals)
#include "test_stop_signals.moc"
