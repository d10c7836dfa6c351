// SPDX-License-Identifier: GPL-3.0-or-later
// --help and --version of the client and the simulator: answered without a
// display (no QT_QPA_PLATFORM, no DISPLAY), on standard output, exit code 0;
// an option the client does not know.

#include "avrel_config.h"
#include "common/native_text.h"
#include "common/run_without_display.h"
#include "tcs/tcs_settings.h"

#include <QDir>
#include <QTemporaryDir>

#include <QtTest>

namespace {

// AVREL_APP_DIR must be a plain string literal, since it is joined with the file name at compile
// time.
const QString client = QStringLiteral(AVREL_APP_DIR "/avrel_obj_list");
const QString simulator = QStringLiteral(AVREL_APP_DIR "/avrel_tcs_sim");

} // namespace

// Every test runs a built program as a process of its own through run_without_display(), then
// checks that it finished, its exit code and what it wrote. The _data slots feed rows to the slot
// of the same name. initTestCase() must come first, as the help test compares the paths printed by
// the client with those tcs_settings_files() gives in this process, and both depend on the
// environment.
class Test_command_line : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void version_data();
    void version();
    void client_help_data();
    void client_help();
    void simulator_help();
    void unknown_option_refused_data();
    void unknown_option_refused();

private:
    // A member, so that the folder outlives every test function; it is removed with its contents
    // when the test object goes.
    QTemporaryDir home;
};

// Qt Test runs this once before the other slots, and runs none of them if a check here fails.
void Test_command_line::initTestCase()
{
    // The help names the settings files of these folders.
    QVERIFY(home.isValid());
    // These three folders are named but not created here, which on Linux keeps the settings of
    // whoever runs the test out of the results.
    qputenv("XDG_CONFIG_HOME", home.filePath(QStringLiteral("config")).toUtf8());
    qputenv("XDG_CONFIG_DIRS", home.filePath(QStringLiteral("system")).toUtf8());
    qputenv("XDG_DATA_HOME", home.filePath(QStringLiteral("data")).toUtf8());
    // Else Qt says on standard error that it is missing.
    const QString runtime = home.filePath(QStringLiteral("runtime"));
    QVERIFY(QDir().mkpath(runtime));
    // Qt also warns when others than the owner have access to this folder, and the tests that want
    // an empty standard error would then fail.
    QVERIFY(QFile::setPermissions(runtime, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));
    qputenv("XDG_RUNTIME_DIR", runtime.toUtf8());
}

void Test_command_line::version_data()
{
    // The column names and types must match the QFETCH lines of version(), which look them up by
    // name at run time.
    QTest::addColumn<QString>("program");
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("expected");
    const QString client_line = QStringLiteral("avrel_obj_list " AVREL_VERSION "\n");
    QTest::newRow("client") << client << QStringList{QStringLiteral("--version")} << client_line;
    // The option has to be found behind a positional argument too, with the same answer as when it
    // stands alone.
    QTest::newRow("client, after the local argument")
        << client << QStringList{QStringLiteral("local"), QStringLiteral("--version")} << client_line;
    QTest::newRow("simulator") << simulator << QStringList{QStringLiteral("--version")}
                               << QStringLiteral("avrel_tcs_sim " AVREL_VERSION "\n");
}

void Test_command_line::version()
{
    QFETCH(QString, program);
    QFETCH(QStringList, arguments);
    QFETCH(QString, expected);
    const Avrel_run_result result = run_without_display(program, arguments);
    // Checked first, as the exit status and code say nothing about a program that did not finish;
    // on failure both streams are shown.
    QVERIFY2(result.finished, qPrintable(result.out + result.err));
    QCOMPARE(result.status, QProcess::NormalExit);
    QCOMPARE(result.code, 0);
    // The whole output is compared, so one extra line before or after the version fails the test.
    QCOMPARE(result.out, native_text(expected));
    QCOMPARE(result.err, QString());
}

void Test_command_line::client_help_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::newRow("alone") << QStringList{QStringLiteral("--help")};
    // --help wins over --version, wherever each stands.
    QTest::newRow("with --version") << QStringList{QStringLiteral("--version"), QStringLiteral("--help")};
}

void Test_command_line::client_help()
{
    QFETCH(QStringList, arguments);
    const Avrel_run_result result = run_without_display(client, arguments);
    QVERIFY2(result.finished, qPrintable(result.out + result.err));
    QCOMPARE(result.status, QProcess::NormalExit);
    QCOMPARE(result.code, 0);
    QCOMPARE(result.err, QString());
    // Only a shorter name for the captured output. The checks below look for pieces of it, which
    // leaves the rest of the wording free to change.
    const QString &help = result.out;
    QVERIFY2(help.startsWith(native_text(QStringLiteral("Usage: avrel_obj_list [local]\n"))), qPrintable(help));
    for (const QString &word : {QStringLiteral("\"local\""), QStringLiteral("--help"), QStringLiteral("--version")})
        QVERIFY2(help.contains(word), qPrintable(word));
    // The blank after the name is part of the match: a longer name that merely begins the same way
    // does not count.
    QVERIFY(help.contains(QStringLiteral("AVREL_TCS_HOST ")));
    QVERIFY(help.contains(QStringLiteral("(default " AVREL_TCS_HOST_DEFAULT ")")));
    QVERIFY(help.contains(QStringLiteral("AVREL_GUEST_PASSWORD ")));
    QVERIFY(help.contains(QStringLiteral("AVREL_TCS_TIMEOUT_MS ")));
    // The number comes from the constant in the settings header, so a changed default has to show
    // up in the help as well.
    QVERIFY(help.contains(QStringLiteral("(default %1)").arg(AVREL_TCS_TIMEOUT_MS_DEFAULT)));
    for (const QString &key :
         {QStringLiteral("tcs/host"), QStringLiteral("tcs/timeout_ms"), QStringLiteral("tcs/guest_password")})
        QVERIFY2(help.contains(key), qPrintable(key));
    // The list is computed in this process and has to agree with the one the client computed in
    // its own.
    for (const QString &file : tcs_settings_files()) {
        // On Windows the list holds the program's own folder, which is not
        // this test's.
        if (file.startsWith(QCoreApplication::applicationDirPath() + QLatin1Char('/')))
            continue;
        // The two leading blanks and the line end tie the match to the end of an indented line. A
        // help that printed the path with a further suffix would not pass.
        QVERIFY2(help.contains(native_text(QStringLiteral("  ") + QDir::toNativeSeparators(file) + QLatin1Char('\n'))),
                 qPrintable(file));
    }
    // The guest password is a secret even in its default form.
    QVERIFY(!help.contains(QStringLiteral(AVREL_GUEST_PASSWORD_DEFAULT)));
    // A line of 80 characters passes, one of 81 fails. The settings paths count too: after their
    // two blanks, 78 characters are left for the path.
    for (const QString &line : help.split(native_text(QStringLiteral("\n"))))
        QVERIFY2(line.size() <= 80, qPrintable(line));
}

void Test_command_line::simulator_help()
{
    // Looser than the client's test: two options must be named, and standard error is not
    // compared.
    const Avrel_run_result result = run_without_display(simulator, {QStringLiteral("--help")});
    QVERIFY2(result.finished, qPrintable(result.out + result.err));
    QCOMPARE(result.code, 0);
    QVERIFY2(result.out.contains(QStringLiteral("--version")), qPrintable(result.out));
    QVERIFY(result.out.contains(QStringLiteral("--port <N>")));
}

void Test_command_line::unknown_option_refused_data()
{
    // "refused" is the option as the message has to print it, which differs from the argument
    // given in the escape sequence row.
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("refused");
    // Qt takes -platform and its value first; what is left is the program's.
    const QStringList qt{QStringLiteral("-platform"), QStringLiteral("offscreen")};
    QTest::newRow("short") << qt + QStringList{QStringLiteral("-x")} << QStringLiteral("-x");
    QTest::newRow("long") << qt + QStringList{QStringLiteral("--verbose")} << QStringLiteral("--verbose");
    QTest::newRow("after local") << qt + QStringList{QStringLiteral("local"), QStringLiteral("-l")}
                                 << QStringLiteral("-l");
    // A single dash, often used for standard input, counts as an unknown option here.
    QTest::newRow("a lone dash") << qt + QStringList{QStringLiteral("-")} << QStringLiteral("-");
    // The ESC character must come back as the four visible characters \x1b, so that the message
    // cannot change the colours of the terminal it is printed on.
    QTest::newRow("escape sequence") << qt + QStringList{QStringLiteral("-\x1b[31m")} << QStringLiteral("-\\x1b[31m");
}

// Refused with the usage and status 2, before any window: no start line.
void Test_command_line::unknown_option_refused()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, refused);
    const Avrel_run_result result = run_without_display(client, arguments);
    QVERIFY2(result.finished, qPrintable(result.out + result.err));
    QCOMPARE(result.status, QProcess::NormalExit);
    QCOMPARE(result.code, 2);
    // The complaint belongs on standard error alone; standard output stays empty.
    QCOMPARE(result.out, QString());
    // For -x the text must begin with "avrel_obj_list: unknown option -x", a blank line and the
    // usage line.
    QVERIFY2(result.err.startsWith(native_text(
                 QStringLiteral("avrel_obj_list: unknown option %1\n\nUsage: avrel_obj_list [local]\n").arg(refused))),
             qPrintable(result.err));
    // The heading of the settings files shows that the help goes on past its usage line.
    QVERIFY2(result.err.contains(native_text(QStringLiteral("Settings files (INI), the user's first:\n"))),
             qPrintable(result.err));
}

// Creates a QCoreApplication, which applicationDirPath() needs, but no GUI application, so the
// test itself runs without a display too.
QTEST_GUILESS_MAIN(Test_command_line)
#include "test_command_line.moc"
