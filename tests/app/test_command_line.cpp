// SPDX-License-Identifier: GPL-3.0-or-later
// --help and --version of the client and the simulator: answered without a
// display (no QT_QPA_PLATFORM, no DISPLAY), on standard output, exit code 0.

#include "avrel_config.h"
#include "common/native_text.h"
#include "common/run_without_display.h"

#include <QtTest>

namespace {

const QString client = QStringLiteral(AVREL_APP_DIR "/avrel_obj_list");
const QString simulator = QStringLiteral(AVREL_APP_DIR "/avrel_tcs_sim");

} // namespace

class Test_command_line : public QObject
{
    Q_OBJECT

private slots:
    void version_data();
    void version();
    void client_help_data();
    void client_help();
    void simulator_help();
};

void Test_command_line::version_data()
{
    QTest::addColumn<QString>("program");
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("expected");
    const QString client_line = QStringLiteral("avrel_obj_list " AVREL_VERSION "\n");
    QTest::newRow("client") << client << QStringList{QStringLiteral("--version")} << client_line;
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
    QVERIFY2(result.finished, qPrintable(result.out + result.err));
    QCOMPARE(result.status, QProcess::NormalExit);
    QCOMPARE(result.code, 0);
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
    const QString &help = result.out;
    QVERIFY2(help.startsWith(native_text(QStringLiteral("Usage: avrel_obj_list [local]\n"))), qPrintable(help));
    for (const QString &word : {QStringLiteral("\"local\""), QStringLiteral("--help"), QStringLiteral("--version")})
        QVERIFY2(help.contains(word), qPrintable(word));
    QVERIFY(help.contains(QStringLiteral("AVREL_TCS_HOST ")));
    QVERIFY(help.contains(QStringLiteral("(default " AVREL_TCS_HOST_DEFAULT ")")));
    QVERIFY(help.contains(QStringLiteral("AVREL_GUEST_PASSWORD ")));
    QVERIFY(help.contains(QStringLiteral("AVREL_TCS_TIMEOUT_MS ")));
    QVERIFY(help.contains(QStringLiteral("(default %1)").arg(AVREL_TCS_TIMEOUT_MS_DEFAULT)));
    // The guest password is a secret even in its default form.
    QVERIFY(!help.contains(QStringLiteral(AVREL_GUEST_PASSWORD_DEFAULT)));
    for (const QString &line : help.split(QLatin1Char('\n')))
        QVERIFY2(line.size() <= 80, qPrintable(line));
}

void Test_command_line::simulator_help()
{
    const Avrel_run_result result = run_without_display(simulator, {QStringLiteral("--help")});
    QVERIFY2(result.finished, qPrintable(result.out + result.err));
    QCOMPARE(result.code, 0);
    QVERIFY2(result.out.contains(QStringLiteral("--version")), qPrintable(result.out));
    QVERIFY(result.out.contains(QStringLiteral("--port <N>")));
}

QTEST_GUILESS_MAIN(Test_command_line)
#include "test_command_line.moc"
