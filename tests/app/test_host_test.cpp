// SPDX-License-Identifier: GPL-3.0-or-later
#include "tcs/host_test.h"

#include <QtTest>

// Checks in one pass how the machine is classed and how that is printed. Each row gives a machine
// name, the TCS host name and an argument list; host_test() passes them to the function of the
// same name, compares the two flags of its result, then hands that result to host_line() and
// compares the text.
class Test_host_test : public QObject
{
    Q_OBJECT

private slots:
    void host_test_data();
    void host_test();
};

void Test_host_test::host_test_data()
{
    QTest::addColumn<QString>("machine");
    QTest::addColumn<QString>("tcs");
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<bool>("on_tcs_host");
    QTest::addColumn<bool>("not_local");
    QTest::addColumn<QString>("line");

    // The lists are laid out like argv, with the program name at index 0, so the first real
    // argument is at index 1.
    const QString program = QStringLiteral("avrel_obj_list");
    QTest::newRow("other host") << "obs-pc"
                                << "tcs.avrel" << QStringList{program} << false << false << "obs-pc(debian)";
    // Away from the TCS host the argument changes neither the flags nor the line.
    QTest::newRow("other host ignores arguments")
        << "obs-pc"
        << "tcs.avrel" << QStringList{program, QStringLiteral("localhost")} << false << false << "obs-pc(debian)";
    QTest::newRow("tcs host without arguments")
        << "tcs.avrel"
        << "tcs.avrel" << QStringList{program} << true << true << "tcs.avrel(@AvrelTCS;debian)";
    // "localhost" clears not_local, and the line repeats the argument between the marker and the
    // system name.
    QTest::newRow("tcs host, local argument") << "tcs.avrel"
                                              << "tcs.avrel" << QStringList{program, QStringLiteral("localhost")}
                                              << true << false << "tcs.avrel(@AvrelTCS;localhost;debian)";
    QTest::newRow("tcs host, capital Local stays not local")
        << "tcs.avrel"
        << "tcs.avrel" << QStringList{program, QStringLiteral("Local")} << true << true
        << "tcs.avrel(@AvrelTCS;Local;debian)";
    // Index 1 holds "x", so the "local" at index 2 neither clears not_local nor appears in the
    // line.
    QTest::newRow("tcs host, only the first argument counts")
        << "tcs.avrel"
        << "tcs.avrel" << QStringList{program, QStringLiteral("x"), QStringLiteral("local")} << true << true
        << "tcs.avrel(@AvrelTCS;x;debian)";
    // The names are compared with their letter case: this machine counts as another host and gets
    // no marker.
    QTest::newRow("letter case differs") << "TCS.avrel"
                                         << "tcs.avrel" << QStringList{program} << false << false
                                         << "TCS.avrel(debian)";
}

void Test_host_test::host_test()
{
    QFETCH(QString, machine);
    QFETCH(QString, tcs);
    QFETCH(QStringList, arguments);
    QFETCH(bool, on_tcs_host);
    QFETCH(bool, not_local);
    QFETCH(QString, line);

    // The leading :: is needed, because inside the class the plain name means this test slot.
    const Avrel_host_test test = ::host_test(machine, tcs, arguments);
    QCOMPARE(test.on_tcs_host, on_tcs_host);
    QCOMPARE(test.not_local, not_local);
    QCOMPARE(host_line(machine, QStringLiteral("debian"), test, arguments), line);
}

// No application object is created, so the functions under test must do without one.
QTEST_APPLESS_MAIN(Test_host_test)
#include "test_host_test.moc"
