// SPDX-License-Identifier: GPL-3.0-or-later
// The horizon exchange of the sky window against the TCS simulator: the
// start-up requests, the console lines, the reverse request held back
// behind a slow direct one, the error box, the deadline and damaged
// replies.

#include "avrel_tcs_sim.h"
#include "common/console_capture.h"
#include "objects/avrel_object.h"
#include "objects/sidereal_time.h"
#include "sim_faults.h"
#include "sim_horizon.h"
#include "sky/avrel_sky.h"
#include "sky/horizon_reply.h"
#include "sky_test_support.h"

#include <QElapsedTimer>
#include <QImage>
#include <QtTest>

#include <memory>

// Runs the sky window's horizon loading against a local simulator, or a small server in one test.
// A test first sets faults and environment variables, then make_sky() builds the window, whose
// construction starts the requests. What follows is watched from four sides: the request log, the
// horizon counts, the message boxes that the closer saw and the captured standard error. Expected
// counts come from passing the same profile text through parse_horizon_reply(), so they follow the
// data files. This declaration lets a body fault travel as a column of test data.
Q_DECLARE_METATYPE(Avrel_sim_body_fault)

namespace {

// A failed read only prints a warning, and whatever text the record holds is returned. The
// start-up test asks for more than 300 points per file and so notices a missing profile.
QByteArray profile_text(const char *file)
{
    Avrel_sim_horizon_file horizon;
    QString error;
    if (!read_sim_horizon(Avrel_tcs_sim::default_data_dir() + QLatin1Char('/') + QLatin1String(file), &horizon, &error))
        qWarning("%s", qPrintable(error));
    return horizon.text;
}

} // namespace

// Qt Test calls init() and cleanup() around each test and around each data row, so a fault, a
// captured line or a box never carries over to the next.
class Sky_horizon_test : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void start_up_asks_direct_then_reverse();
    void slow_direct_reply_then_reverse();
    void host_with_path();
    void http_error_shows_box();
    void silent_tcs_times_out();
    void damaged_reply_data();
    void damaged_reply();

private:
    QList<Avrel_sim_request> horizon_requests() const;
    void make_sky();
    // What the window wrote to standard error so far.
    QString console() { return QString::fromUtf8(captured->err()); }

    std::unique_ptr<Avrel_tcs_sim> sim;
    std::unique_ptr<Box_closer> closer;
    // Works with pointers to objects and telescope, which are declared later and would be
    // destroyed earlier, so cleanup() resets it by hand.
    std::unique_ptr<Avrel_sky> sky;
    Avrel_objects objects;
    Avrel_object telescope;
    std::unique_ptr<Console_capture> captured;
};

void Sky_horizon_test::init()
{
    sidereal_time = 30000.0;
    sim = std::make_unique<Avrel_tcs_sim>();
    QVERIFY2(sim->start(0), qPrintable(sim->error()));
    // Environment variables last for the whole process. Setting the host and dropping the deadline
    // here undoes what host_with_path() and silent_tcs_times_out() leave behind.
    qputenv("AVREL_TCS_HOST", sim->host().toLatin1());
    qunsetenv("AVREL_TCS_TIMEOUT_MS");
    closer = std::make_unique<Box_closer>();
    captured = std::make_unique<Console_capture>();
}

void Sky_horizon_test::cleanup()
{
    // The window goes first, while the simulator and the records it works with still exist.
    sky.reset();
    captured.reset();
    closer.reset();
    sim->stop();
    sim.reset();
}

// Keeps the order of the log, so the first element is the earliest horizon request; requests for
// other scripts don't count.
QList<Avrel_sim_request> Sky_horizon_test::horizon_requests() const
{
    QList<Avrel_sim_request> found;
    for (const Avrel_sim_request &request : sim->request_log())
        if (request.path == "/tcs/avrel_horizon.php")
            found.append(request);
    return found;
}

void Sky_horizon_test::make_sky()
{
    sky = std::make_unique<Avrel_sky>(nullptr, &objects, &telescope);
}

void Sky_horizon_test::start_up_asks_direct_then_reverse()
{
    const Avrel_horizon_reply direct = parse_horizon_reply(profile_text("horizon_direct.txt"));
    const Avrel_horizon_reply reverse = parse_horizon_reply(profile_text("horizon_reverse.txt"));
    // Checks the parser's view of the files first, as the later counts are compared with it.
    QVERIFY(direct.count > 300 && !direct.reverse);
    QVERIFY(reverse.count > 300 && reverse.reverse);

    QElapsedTimer clock;
    clock.start();
    make_sky();
    QTRY_COMPARE_WITH_TIMEOUT(horizon_requests().size(), 1, 2000);
    const qint64 first_seen = clock.elapsed();
    QTRY_COMPARE_WITH_TIMEOUT(horizon_requests().size(), 2, 2000);
    const qint64 second_seen = clock.elapsed();
    // The reverse request hangs on a 500 ms timer; 480 leaves 20 ms for an early tick, and the
    // direct one must be seen well before it.
    QVERIFY2(first_seen < 400 && second_seen >= 480,
             qPrintable(QStringLiteral("dir seen after %1 ms, rev after %2 ms").arg(first_seen).arg(second_seen)));
    const QList<Avrel_sim_request> requests = horizon_requests();
    QCOMPARE(requests.at(0).method, QByteArray("GET"));
    QCOMPARE(requests.at(0).query, QByteArray("dir"));
    QCOMPARE(requests.at(1).query, QByteArray("rev"));

    // The reverse request waits for the direct reply, so once the reverse count is right the
    // direct one must be final too.
    QTRY_COMPARE(sky->horizon_count(false), reverse.count);
    QCOMPARE(sky->horizon_count(true), direct.count);
    QCOMPARE(console(),
             QStringLiteral("Loading %1 'direct' horizon points.\nLoading %2 'reverse' horizon points.\n")
                 .arg(direct.count)
                 .arg(reverse.count));

    // Each point was projected as it arrived, on the 550-pixel chart.
    const Avrel_horizon_point &point = sky->horizon_points(true)[0];
    const Avrel_sky_point at = sky_projection(550, false, point.azimuth * 3600.0,
                                              horizon_load_zenith(point.zenith_distance));
    // The stored azimuth is in degrees and the projection takes arcseconds, hence the factor 3600
    // above.
    QCOMPARE(QPoint(point.x, point.y), QPoint(at.x, at.y));

    // Nothing reloads later.
    QTest::qWait(700);
    // The 700 ms wait is longer than the timer's 500, so a timer that fired twice would show up as
    // a third request.
    QCOMPARE(horizon_requests().size(), 2);
}

// A direct script slower than the 500 ms timer: the reverse request waits
// for the direct reply and goes out at once after it, each asked once.
void Sky_horizon_test::slow_direct_reply_then_reverse()
{
    Avrel_sim_fault fault;
    // The delay holds for both replies. The timer fires at about 500 ms with the direct reply
    // still out, the reverse request leaves at about 1200 and its reply comes at about 2400,
    // within the 3000 allowed.
    fault.delay_ms = 1200;
    sim->set_fault(Avrel_sim_endpoint::horizon, fault);
    QElapsedTimer clock;
    clock.start();
    make_sky();
    QTRY_VERIFY_WITH_TIMEOUT(sky->horizon_count(true) > 0, 3000);
    QTRY_COMPARE_WITH_TIMEOUT(horizon_requests().size(), 2, 1000);
    const qint64 reverse_sent = clock.elapsed();
    // 50 ms below the delay, to allow for timer inaccuracy.
    QVERIFY2(reverse_sent >= 1150, qPrintable(QStringLiteral("rev sent after %1 ms").arg(reverse_sent)));
    QTRY_VERIFY_WITH_TIMEOUT(sky->horizon_count(false) > 0, 3000);

    const Avrel_horizon_reply direct = parse_horizon_reply(profile_text("horizon_direct.txt"));
    const Avrel_horizon_reply reverse = parse_horizon_reply(profile_text("horizon_reverse.txt"));
    QCOMPARE(sky->horizon_count(true), direct.count);
    QCOMPARE(sky->horizon_count(false), reverse.count);
    QCOMPARE(horizon_requests().at(0).query, QByteArray("dir"));
    QCOMPARE(horizon_requests().at(1).query, QByteArray("rev"));
    QCOMPARE(console(),
             QStringLiteral("Loading %1 'direct' horizon points.\nLoading %2 'reverse' horizon points.\n")
                 .arg(direct.count)
                 .arg(reverse.count));
    QTest::qWait(300);
    QCOMPARE(horizon_requests().size(), 2);
}

// A host setting with a path reaches the script below that path, as every
// other TCS request does.
void Sky_horizon_test::host_with_path()
{
    Horizon_server server;
    // Two direct points and one reverse point, so a mix-up of the profiles would show in the
    // counts.
    server.direct_body = "# direct\n0 10\n90 20\n";
    server.reverse_body = "# reverse\n0 30\n";
    qputenv("AVREL_TCS_HOST", (server.host() + QStringLiteral("/x")).toLatin1());
    make_sky();
    QTRY_COMPARE_WITH_TIMEOUT(sky->horizon_count(false), 1, 3000);
    QCOMPARE(sky->horizon_count(true), 2);
    QCOMPARE(server.targets, (QList<QByteArray>{"/x/tcs/avrel_horizon.php?dir", "/x/tcs/avrel_horizon.php?rev"}));
    // The file gives altitudes and the window keeps zenith distances: 90 - 30 = 60.
    QCOMPARE(sky->horizon_points(false)[0].zenith_distance, 60.0);
    QVERIFY(closer->seen.isEmpty());
}

void Sky_horizon_test::http_error_shows_box()
{
    Avrel_sim_fault fault;
    fault.http_status = 404;
    sim->set_fault(Avrel_sim_endpoint::horizon, fault);
    make_sky();
    // One box for each direction: the failed direct request must not stop the reverse one from
    // being sent.
    QTRY_COMPARE_WITH_TIMEOUT(closer->seen.size(), 2, 3000);
    QTest::qWait(50);

    for (const Box_closer::Seen &box : qAsConst(closer->seen)) {
        QCOMPARE(box.title, sim->host() + QStringLiteral(" HTTP error"));
        QVERIFY2(box.text.contains(QStringLiteral("avrel_horizon.php")), qPrintable(box.text));
        QCOMPARE(box.parent, sky.get());
        QVERIFY(box.modal);
    }
    const QString lines = console();
    // Qt reports status 404 as ContentNotFoundError. The console line carries that code and the
    // same text as the box.
    const QString first = QStringLiteral("Avrel horizon read error %1 %2\n")
                              .arg(static_cast<int>(QNetworkReply::ContentNotFoundError))
                              .arg(closer->seen.at(0).text);
    QVERIFY2(lines.startsWith(first), qPrintable(lines));
    QCOMPARE(lines.count(QStringLiteral("Avrel horizon read error ")), 2);
    QVERIFY2(!lines.contains(QStringLiteral("Loading")), qPrintable(lines));
    QCOMPARE(sky->horizon_count(true), 0);
    QCOMPARE(sky->horizon_count(false), 0);
    QCOMPARE(horizon_requests().size(), 2);

    // Both replies were released: a new request is sent.
    sim->clear_faults();
    sky->request_horizon(true);
    QTRY_VERIFY(sky->horizon_count(true) > 0);
    closer->seen.clear();
}

void Sky_horizon_test::silent_tcs_times_out()
{
    // Has to be set before make_sky(), as the first request goes out during construction.
    qputenv("AVREL_TCS_TIMEOUT_MS", "300");
    Avrel_sim_fault fault;
    fault.hang = true;
    sim->set_fault(Avrel_sim_endpoint::horizon, fault);
    QElapsedTimer clock;
    clock.start();
    make_sky();
    QTRY_COMPARE_WITH_TIMEOUT(closer->seen.size(), 1, 2000);
    const qint64 first_box = clock.elapsed();
    // The deadline is 300 ms; the lower bound shows that the box didn't come from an immediate
    // failure, the upper one that the setting was used.
    QVERIFY2(first_box >= 250 && first_box < 1500, qPrintable(QString::number(first_box)));
    // The reverse request went out after the direct one timed out and
    // times out in its turn.
    QTRY_COMPARE_WITH_TIMEOUT(closer->seen.size(), 2, 2000);
    // Still two: a request that timed out isn't repeated by itself.
    QCOMPARE(horizon_requests().size(), 2);
    const QString lines = console();
    QVERIFY2(lines.startsWith(QStringLiteral("Avrel horizon read error %1 no complete reply within 300 ms\n")
                                  .arg(static_cast<int>(QNetworkReply::TimeoutError))),
             qPrintable(lines));
    QCOMPARE(
        closer->seen.first().text,
        QStringLiteral("TCS web host %1: no complete reply within 300 ms").arg(qEnvironmentVariable("AVREL_TCS_HOST")));
    QVERIFY2(!lines.contains(QStringLiteral("avrel_horizon.rev read error")), qPrintable(lines));

    sim->clear_faults();
    sky->request_horizon(true);
    QTRY_VERIFY(sky->horizon_count(true) > 0);
    closer->seen.clear();
}

// A row is one kind of damage, applied by the simulator to both directions.
void Sky_horizon_test::damaged_reply_data()
{
    QTest::addColumn<Avrel_sim_body_fault>("body");
    QTest::newRow("garbage") << Avrel_sim_body_fault::garbage;
    QTest::newRow("over-long line") << Avrel_sim_body_fault::overlong_line;
    QTest::newRow("NUL bytes") << Avrel_sim_body_fault::nul_bytes;
    QTest::newRow("empty") << Avrel_sim_body_fault::empty;
    QTest::newRow("no final newline") << Avrel_sim_body_fault::no_final_newline;
}

void Sky_horizon_test::damaged_reply()
{
    QFETCH(Avrel_sim_body_fault, body);
    Avrel_sim_fault fault;
    fault.body = body;
    sim->set_fault(Avrel_sim_endpoint::horizon, fault);
    // The same damage is applied to the file text here and parsed directly, so the test asks the
    // window to agree with the parser and doesn't fix what a damaged profile must contain.
    const Avrel_horizon_reply direct = parse_horizon_reply(apply_body_fault(profile_text("horizon_direct.txt"), body));
    const Avrel_horizon_reply reverse = parse_horizon_reply(
        apply_body_fault(profile_text("horizon_reverse.txt"), body));

    make_sky();
    // A "Loading" line is expected for both replies even when the body is empty.
    QTRY_VERIFY_WITH_TIMEOUT(console().count(QStringLiteral("Loading ")) == 2, 3000);
    // Damage can change which direction a reply is read as. If both parse as direct,
    // reverse.reverse is false, so horizon_count(true) is checked, and it must hold the count of
    // the reply that came last.
    if (direct.reverse == reverse.reverse) {
        // Both replies fill the same profile; the second one's count stays.
        QCOMPARE(sky->horizon_count(!reverse.reverse), reverse.count);
    } else {
        QCOMPARE(sky->horizon_count(true), direct.count);
        QCOMPARE(sky->horizon_count(false), reverse.count);
    }
    QVERIFY(sky->horizon_count(true) <= horizon_capacity);

    // Whatever was loaded paints.
    objects.append(&telescope);
    // A list that isn't empty, a telescope with coordinates and the sidereal time from init() give
    // the chart positions to draw. The images aren't inspected; the painting has to get through at
    // a small and at the usual size.
    telescope.no_coords = false;
    sky->set_tel_flip(true);
    for (int size : {100, 550}) {
        sky->resize(size, size);
        QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
        sky->render(&image);
    }
    // The list holds a pointer to the telescope member and lives on between rows, so without this
    // the next row would add it a second time.
    objects.clear();
    QVERIFY(closer->seen.isEmpty());
}

QTEST_MAIN(Sky_horizon_test)
#include "sky_horizon_test.moc"
