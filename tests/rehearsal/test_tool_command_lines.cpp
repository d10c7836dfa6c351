// SPDX-License-Identifier: GPL-3.0-or-later
// Every tool and benchmark as a person starts it by hand, with no display:
// --help answers with the usage and exit status 0, an option it does not
// know is refused with the usage and 2, and neither makes anything.

#include "common/run_without_display.h"

#include <QDir>
#include <QTemporaryDir>
#include <QtTest>

class Test_tool_command_lines : public QObject
{
    Q_OBJECT

private slots:
    void help_and_unknown_options_data();
    void help_and_unknown_options();
};

void Test_tool_command_lines::help_and_unknown_options_data()
{
    QTest::addColumn<QString>("program");
    const QStringList programs = QString::fromUtf8(AVREL_TOOL_PROGRAMS).split(QLatin1Char('|'), Qt::SkipEmptyParts);
    QVERIFY(!programs.isEmpty());
    for (const QString &program : programs)
        QTest::newRow(qPrintable(QFileInfo(program).fileName())) << program;
}

void Test_tool_command_lines::help_and_unknown_options()
{
    QFETCH(QString, program);
    // Made whole first: on Windows "/work/..." names a folder on the drive
    // of the current folder, and the temporary one may be on another.
    program = QFileInfo(program).absoluteFilePath();
    QTemporaryDir folder;
    const QString was = QDir::currentPath();
    QDir::setCurrent(folder.path());
    // make_sky_pictures once took "--help" for the folder to write into.
    const Avrel_run_result help = run_without_display(program, {QStringLiteral("--help")});
    const Avrel_run_result unknown = run_without_display(program, {QStringLiteral("--no-such-option")});
    QDir::setCurrent(was);

    QVERIFY2(help.finished && help.status == QProcess::NormalExit && help.code == 0,
             qPrintable(QStringLiteral("exit %1 (%2): %3").arg(help.code).arg(help.error, help.err)));
    QVERIFY2(help.out.contains(QLatin1String("Usage: ")), qPrintable(help.out));
    QVERIFY2(unknown.finished && unknown.status == QProcess::NormalExit && unknown.code == 2,
             qPrintable(QStringLiteral("exit %1 (%2): %3").arg(unknown.code).arg(unknown.error, unknown.err)));
    QVERIFY2(unknown.err.contains(QLatin1String("Unknown option 'no-such-option'"))
                 && unknown.err.contains(QLatin1String("Usage: ")),
             qPrintable(unknown.err));
    QCOMPARE(unknown.out, QString());
    const QStringList made = QDir(folder.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    QVERIFY2(made.isEmpty(), qPrintable(made.join(QLatin1String(", "))));
}

QTEST_GUILESS_MAIN(Test_tool_command_lines)
#include "test_tool_command_lines.moc"
