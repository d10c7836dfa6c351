// SPDX-License-Identifier: GPL-3.0-or-later
// Short nights of the rehearsal tool: the real main window against the
// simulator at 60x, each asserting what an observer relies on.

#include "common/memory_bounds.h"
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

class Test_rehearsal_night : public QObject
{
    Q_OBJECT

private slots:
    void short_night_with_a_failed_poll();
    void one_target_one_fault();

private:
    // Runs the tool for an hour of simulated time; the report's JSON.
    QJsonObject rehearse(const QString &plan_text, const QString &schedule_text,
                         const QStringList &more = QStringList());
    QTemporaryDir dir;
};

QJsonObject Test_rehearsal_night::rehearse(const QString &plan_text, const QString &schedule_text,
                                           const QStringList &more)
{
    static int night = 0;
    const QString folder = dir.filePath(QStringLiteral("night%1").arg(++night));
    QDir().mkpath(folder);
    QString plan = QStringLiteral(AVREL_SOURCE_DIR "/examples/bright_stars.lst");
    if (!plan_text.isEmpty()) {
        plan = folder + QStringLiteral("/plan.lst");
        QFile file(plan);
        file.open(QIODevice::WriteOnly);
        file.write(plan_text.toUtf8());
    }
    QFile schedule(folder + QStringLiteral("/faults.txt"));
    schedule.open(QIODevice::WriteOnly);
    schedule.write(schedule_text.toUtf8());
    schedule.close();

    QProcess tool;
    tool.setProcessChannelMode(QProcess::ForwardedChannels);
    // A winter evening: the plan's stars stand where the test expects them.
    tool.start(QStringLiteral(AVREL_NIGHT_REHEARSAL),
               QStringList{QStringLiteral("--list"), plan, QStringLiteral("--hours"), QStringLiteral("1"),
                           QStringLiteral("--time-scale"), QStringLiteral("60"), QStringLiteral("--faults"),
                           QStringLiteral("schedule:") + schedule.fileName(), QStringLiteral("--utc"),
                           QStringLiteral("2026-12-21T16:00:00"), QStringLiteral("--report"), folder}
                   + more);
    if (!tool.waitForFinished(200000)) {
        tool.kill();
        return {};
    }
    QFile json(folder + QStringLiteral("/report.json"));
    if (!json.open(QIODevice::ReadOnly))
        return {};
    const QJsonObject report = QJsonDocument::fromJson(json.readAll()).object();
    if (!QFile::exists(folder + QStringLiteral("/report.md")))
        return {};
    const QImage timeline(folder + QStringLiteral("/timeline.png"));
    if (timeline.width() < 1000)
        return {};
    return report;
}

void Test_rehearsal_night::short_night_with_a_failed_poll()
{
    // HTTP 500 on the state script for 5 s from the 20th second.
    // Brisk slews and short dwells, so that an hour holds a stopped slew.
    const QJsonObject report = rehearse(
        QString(), QStringLiteral("20 5 state status=500\n"),
        {QStringLiteral("--slew-speed"), QStringLiteral("6"), QStringLiteral("--dwell"), QStringLiteral("2")});
    QVERIFY2(!report.isEmpty(), "no report");
    QVERIFY2(report.value(QStringLiteral("errors")).toArray().isEmpty(),
             QJsonDocument(report.value(QStringLiteral("errors")).toArray()).toJson().constData());

    QVERIFY(report.value(QStringLiteral("targets_tracked")).toInt() >= 1);
    QVERIFY(report.value(QStringLiteral("stops_pressed")).toInt() >= 1);
    QCOMPARE(report.value(QStringLiteral("stops_obeyed")).toInt(),
             report.value(QStringLiteral("stops_pressed")).toInt());

    // The fault was met by a timer poll, and polling came back within the
    // 15 s wait after the box, the 10 s timeout and 5 s to spare.
    const QJsonArray faults = report.value(QStringLiteral("faults")).toArray();
    QCOMPARE(faults.size(), 1);
    QVERIFY2(faults.at(0).toObject().value(QStringLiteral("state_requests_during")).toInt() >= 1,
             "no state request met the fault");
    QCOMPARE(report.value(QStringLiteral("recoveries")).toInt(), 1);
    const double recovery = report.value(QStringLiteral("max_recovery_s")).toDouble();
    QVERIFY2(recovery > 0.0 && recovery <= 15.0 + 10.0 + 5.0, qPrintable(QString::number(recovery)));

    QCOMPARE(report.value(QStringLiteral("password_leaks")).toInt(), 0);
    QVERIFY(report.value(QStringLiteral("boxes_open_max")).toInt() <= 1);
    const double growth = report.value(QStringLiteral("rss_end_mb")).toDouble()
        - report.value(QStringLiteral("rss_start_mb")).toDouble();
    if (avrel_memory_bounds_apply)
        QVERIFY2(growth <= 10.0, qPrintable(QStringLiteral("RSS grew by %1 MB, bound 10 MB").arg(growth)));
}

void Test_rehearsal_night::one_target_one_fault()
{
    // Capella stands high in the north-east on a winter evening.
    const QJsonObject report = rehearse(QStringLiteral(" 05 16 41.36 : +45 59 52.8 ; 2000.0 # Capella\n"),
                                        QStringLiteral("10 6 state status=500\n"));
    QVERIFY2(!report.isEmpty(), "no report");
    QVERIFY2(report.value(QStringLiteral("errors")).toArray().isEmpty(),
             QJsonDocument(report.value(QStringLiteral("errors")).toArray()).toJson().constData());
    QCOMPARE(report.value(QStringLiteral("faults_injected")).toInt(), 1);
    QCOMPARE(report.value(QStringLiteral("recoveries")).toInt(), 1);
    // One target slewed to again and again: never far enough to stop.
    QCOMPARE(report.value(QStringLiteral("stops_pressed")).toInt(), 0);
    const int tried = report.value(QStringLiteral("targets_tried")).toInt();
    const int tracked = report.value(QStringLiteral("targets_tracked")).toInt();
    QVERIFY2(tracked >= 1 && tracked <= tried, qPrintable(QStringLiteral("%1 of %2").arg(tracked).arg(tried)));

    // The figures agree with the fault's own record: on for 6 s from 10 s,
    // the recovery counted from its end.
    const QJsonObject fault = report.value(QStringLiteral("faults")).toArray().at(0).toObject();
    QCOMPARE(fault.value(QStringLiteral("fault")).toString(), QStringLiteral("state:status=500"));
    const double on = fault.value(QStringLiteral("start_s")).toDouble();
    const double off = fault.value(QStringLiteral("end_s")).toDouble();
    QVERIFY2(qAbs(on - 10.0) < 0.2 && qAbs(off - 16.0) < 0.2,
             qPrintable(QStringLiteral("on %1 s, off %2 s (10 and 16 within 0.2 s)").arg(on).arg(off)));
    const double recovered = fault.value(QStringLiteral("recovered_s")).toDouble();
    const double recovery = report.value(QStringLiteral("max_recovery_s")).toDouble();
    QVERIFY2(qAbs(recovered - off - recovery) < 1e-6,
             qPrintable(QStringLiteral("recovered at %1 s, %2 s after %3 s").arg(recovered).arg(recovery).arg(off)));
    QVERIFY2(fault.value(QStringLiteral("state_requests_during")).toInt() >= 1, "no state request met the fault");
    QVERIFY2(recovery > 0.0 && recovery <= 15.0 + 10.0 + 5.0, qPrintable(QString::number(recovery)));

    const double stall = report.value(QStringLiteral("max_stall_ms")).toDouble();
    QVERIFY2(stall > 0.0 && stall < 1000.0, qPrintable(QString::number(stall)));
    QVERIFY(report.value(QStringLiteral("rss_start_mb")).toDouble() > 10.0);
    QVERIFY(report.value(QStringLiteral("rss_max_mb")).toDouble()
            >= report.value(QStringLiteral("rss_end_mb")).toDouble());
}

QTEST_GUILESS_MAIN(Test_rehearsal_night)
#include "test_rehearsal_night.moc"
