// SPDX-License-Identifier: GPL-3.0-or-later
#include "rehearsal_plan.h"
#include "rehearsal_report.h"
#include "sim_faults.h"

#include <QtTest>

// Checks the planning of faults and the arithmetic of the report by calling the functions
// directly, without playing a night. Plans come from a seed or from a schedule file, and both
// yield faults with a start, a duration and an option of the form endpoint:fault. The other tests
// feed small hand-made figures to the functions that find polling gaps, count password occurrences
// and sum memory growth. The metatype declared here lets lists of time spans travel through Qt
// Test's data table to poll_gap.
Q_DECLARE_METATYPE(Avrel_time_span)

class Test_rehearsal_report : public QObject
{
    Q_OBJECT

private slots:
    void random_plan_keeps_the_last_minutes_quiet();
    void schedule_file();
    void poll_gap_data();
    void poll_gap();
    void password_count();
    void memory_by_fault_kind_splits_first_from_later();
};

void Test_rehearsal_report::random_plan_keeps_the_last_minutes_quiet()
{
    // 12 min at every 90 s: 90, 180, ... 630 (720 - 90), seven faults.
    const QList<Avrel_planned_fault> plan = random_fault_plan(720.0, 90.0, 7);
    QCOMPARE(plan.size(), 7);
    for (const Avrel_planned_fault &fault : plan) {
        // The last fault may start at 630 s and lasts 20 s, so it is over at 650 s and leaves 70 s
        // to recover in.
        QVERIFY2(fault.start <= 720.0 - 90.0, qPrintable(QString::number(fault.start)));
        QCOMPARE(fault.duration, 20.0);
        const QString endpoint = fault.option.section(QLatin1Char(':'), 0, 0);
        QVERIFY(endpoint == QLatin1String("state") || endpoint == QLatin1String("command"));
        // Takes everything after the first colon, so a kind that held a colon itself would still
        // be compared whole.
        QVERIFY(random_fault_kinds().contains(fault.option.section(QLatin1Char(':'), 1)));
    }
    QCOMPARE(plan.first().start, 90.0);
    // The same seed plays the same night.
    const QList<Avrel_planned_fault> again = random_fault_plan(720.0, 90.0, 7);
    for (int i = 0; i < plan.size(); ++i)
        QCOMPARE(again.at(i).option, plan.at(i).option);
    // Every kind drawn is one the simulator plays.
    for (const QString &kind : random_fault_kinds()) {
        QList<Avrel_sim_endpoint> endpoints;
        Avrel_sim_fault fault;
        QString error;
        // The kinds have no endpoint, so one is put in front to make a full option for the
        // simulator's parser.
        QVERIFY2(parse_sim_fault_option(QStringLiteral("state:") + kind, &endpoints, &fault, &error),
                 qPrintable(kind + QLatin1Char(' ') + error));
        // Parsing without an error is not enough: the result must also have some fault set.
        QVERIFY(fault.any());
    }
}

void Test_rehearsal_report::schedule_file()
{
    QTemporaryDir dir;
    QFile file(dir.filePath(QStringLiteral("faults.txt")));
    QVERIFY(file.open(QIODevice::WriteOnly));
    // A line gives start, duration, endpoint and fault. The comment and the empty line must be
    // skipped, which leaves two faults from four lines.
    file.write("# the short night\n20 5 state status=500\n\n40 2.5 command hang\n");
    // Closing writes out the buffered text; the plan is read through the file's name and could
    // otherwise find the file empty.
    file.close();
    QString error;
    const QList<Avrel_planned_fault> plan = fault_plan_from_option(QStringLiteral("schedule:") + file.fileName(), 60.0,
                                                                   1, &error);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    QCOMPARE(plan.size(), 2);
    QCOMPARE(plan.at(0).start, 20.0);
    QCOMPARE(plan.at(0).end(), 25.0);
    // The space between endpoint and fault in the file becomes a colon, so both sources of plans
    // give options of the same form.
    QCOMPARE(plan.at(0).option, QStringLiteral("state:status=500"));
    QCOMPARE(plan.at(1).end(), 42.5);
    QCOMPARE(plan.at(1).option, QStringLiteral("command:hang"));

    QVERIFY(fault_plan_from_option(QStringLiteral("schedule:/nonexistent"), 60.0, 1, &error).isEmpty());
    QVERIFY(!error.isEmpty());
    // Without this the message from the missing file would still be there, and the last check
    // would pass even if the unknown word set no error.
    error.clear();
    QVERIFY(fault_plan_from_option(QStringLiteral("sometimes"), 60.0, 1, &error).isEmpty());
    QVERIFY(!error.isEmpty());
}

void Test_rehearsal_report::poll_gap_data()
{
    QTest::addColumn<QVector<double>>("requests");
    QTest::addColumn<QList<Avrel_time_span>>("excluded");
    QTest::addColumn<double>("gap");
    // Polling from 10 s to 100 s.
    QTest::newRow("steady") << QVector<double>{12, 15, 20, 30, 40, 50, 60, 70, 80, 90, 98} << QList<Avrel_time_span>{}
                            << 10.0;
    // The first request comes at 25 s, 15 s after polling began, and that wait is longer than any
    // gap between requests.
    QTest::newRow("the start counts") << QVector<double>{25, 30, 40, 50, 60, 70, 80, 90, 100}
                                      << QList<Avrel_time_span>{} << 15.0;
    // The last request is at 70 s, so the 30 s up to the end at 100 s is the longest gap.
    QTest::newRow("the end counts") << QVector<double>{12, 20, 30, 40, 50, 60, 70} << QList<Avrel_time_span>{} << 30.0;
    // The 40 s from 30 to 70 overlap the span from 35 to 72 and are left out; the longest gap
    // remaining is 10 s.
    QTest::newRow("a fault's gap is left out")
        << QVector<double>{12, 20, 30, 70, 80, 90, 100} << QList<Avrel_time_span>{{35, 72}} << 10.0;
    // The gap from 20 to 45 ends before the span starts at 50, so its 25 s count in full.
    QTest::newRow("a gap next to a fault counts")
        << QVector<double>{12, 20, 45, 70, 80, 90, 100} << QList<Avrel_time_span>{{50, 60}} << 25.0;
}

void Test_rehearsal_report::poll_gap()
{
    QFETCH(QVector<double>, requests);
    QFETCH(QList<Avrel_time_span>, excluded);
    QFETCH(double, gap);
    const double found = longest_poll_gap(requests, 10.0, 100.0, excluded);
    QVERIFY2(qAbs(found - gap) < 1e-9, qPrintable(QStringLiteral("%1 s, expected %2 s").arg(found).arg(gap)));
}

void Test_rehearsal_report::password_count()
{
    // Two of the three stand side by side, so a match needs no separator around it.
    QCOMPARE(count_occurrences("Pass=nebula42 x nebula42nebula42", "nebula42"), 3);
    QCOMPARE(count_occurrences("nothing here", "nebula42"), 0);
    // A one-character password would be found everywhere: not counted.
    QCOMPARE(count_occurrences("aaaa", "a"), 0);
}

void Test_rehearsal_report::memory_by_fault_kind_splits_first_from_later()
{
    // Each fault: kind, anonymous before and after, file-backed before and after.
    const auto fault = [](const char *what, double anon0, double anon1, double file0, double file1) {
        Avrel_rehearsal_report::Fault made;
        made.what = QString::fromLatin1(what);
        made.anon_before_mb = anon0;
        made.anon_after_mb = anon1;
        made.file_before_mb = file0;
        made.file_after_mb = file1;
        return made;
    };
    // Memory before each fault continues from the one before, and the two kinds are interleaved,
    // so growth has to be taken per fault and then grouped by kind.
    const QList<Avrel_fault_memory> kinds = memory_by_fault_kind(
        {fault("state:hang", 10.0, 11.5, 30.0, 33.0), fault("command:reset", 11.5, 11.5, 33.0, 33.25),
         fault("state:hang", 11.5, 11.75, 33.25, 33.25), fault("state:hang", 11.75, 11.5, 33.25, 33.5)});
    QCOMPARE(kinds.size(), 2);
    // Kinds come in the order in which they first appear.
    QCOMPARE(kinds.at(0).kind, QStringLiteral("state:hang"));
    QCOMPARE(kinds.at(0).count, 3);
    // exact in binary: quarters
    QCOMPARE(kinds.at(0).first_anon_mb, 1.5);
    QCOMPARE(kinds.at(0).first_file_mb, 3.0);
    QCOMPARE(kinds.at(0).later_anon_mb, 0.0); // +0.25 then -0.25
    // The later faults are summed, not averaged: the second hang adds 0 and the third 33.5 - 33.25
    // = 0.25.
    QCOMPARE(kinds.at(0).later_file_mb, 0.25);
    QCOMPARE(kinds.at(1).kind, QStringLiteral("command:reset"));
    QCOMPARE(kinds.at(1).count, 1);
    QCOMPARE(kinds.at(1).first_file_mb, 0.25);
    // A kind seen only once has no later faults, so its later growth is 0.
    QCOMPARE(kinds.at(1).later_file_mb, 0.0);
}

QTEST_GUILESS_MAIN(Test_rehearsal_report)
#include "test_rehearsal_report.moc"
