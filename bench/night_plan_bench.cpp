// SPDX-License-Identifier: GPL-3.0-or-later
// The night plan window with 100 000 objects and both horizon profiles:
// the longest event-loop stall while the plan computes every row's night
// and now columns, after one object is added (the others keep their
// night), and at the minute's refresh of the now columns, in list
// order and sorted by time left (a now column, sorted again each minute).
// Each figure is the median of three rounds. Not run by ctest.

#include "app/avrel_night_plan.h"
#include "bench_heartbeat.h"
#include "bench_table.h"
#include "objects/avrel_object.h"
#include "sky/avrel_sky.h"
#include "sky/sky_test_support.h"
#include "tool_options.h"

#include <QApplication>
#include <QDateTime>
#include <QEventLoop>
#include <QHeaderView>
#include <QRandomGenerator>
#include <QTableView>
#include <QTimer>

#include <cstdio>
#include <vector>

namespace {

constexpr int object_count = 100000;
// Upper limit for each of the three figures handed to print_figure, which counts a value equal to
// it as met.
constexpr double stall_target_ms = 50.0;

// One line per whole degree of azimuth, with the altitude switching every 30 degrees between the
// given value and 10 more. With 15.0, azimuths 0 to 29 get 15, 30 to 59 get 25, and 60 starts at
// 15 again.
QByteArray profile(const char *name, double altitude)
{
    QByteArray body = QByteArray("# ") + name + " horizon\n";
    for (int azimuth = 0; azimuth < 360; ++azimuth)
        body += QByteArray::number(azimuth) + ' ' + QByteArray::number(altitude + 10.0 * ((azimuth / 30) % 2)) + '\n';
    return body;
}

void run_events(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// The longest gap from a call made from the event loop until the plan has
// computed everything, and the whole time.
struct Measured
{
    // Stays 0.0 when no gap exceeded 2 ms, since the heartbeat keeps no shorter ones.
    double longest_ms = 0.0;
    double total_ms = 0.0;
};

Measured measure(Avrel_night_plan &plan, const std::function<void()> &call)
{
    Heartbeat heartbeat;
    run_events(50);
    // Drops the gaps from the warm-up, so that only those from the call onwards count.
    heartbeat.clear();
    const double start = heartbeat.ms();
    // Posted rather than called directly, so the call runs between two heartbeat ticks inside the
    // loop and its own blocking time shows as a gap. The short run below lets it start before
    // is_computing() is first asked.
    QTimer::singleShot(0, [&] { call(); });
    run_events(1);
    while (plan.is_computing())
        run_events(5);
    // Taken before the last wait, which is therefore not in the total. The polling above can add
    // about 5 ms to it.
    const double end = heartbeat.ms();
    // A gap is recorded only by the tick that ends it, so the loop must run on for a stall at the
    // very end to count.
    run_events(50);
    return {heartbeat.longest(), end - start};
}

} // namespace

int main(int argc, char **argv)
{
    use_offscreen_without_display();
    QApplication application(argc, argv);
    parse_no_arguments(QStringLiteral("The night plan window's stalls with 10^5 objects."), QApplication::arguments());
    Horizon_server server;
    server.direct_body = profile("direct", 15.0);
    server.reverse_body = profile("reverse", 8.0);
    // Must be set before the sky window is made, so that its horizon requests go to this local
    // server.
    qputenv("AVREL_TCS_HOST", server.host().toLatin1());

    Avrel_object telescope;
    telescope.no_coords = false;
    Avrel_objects objects;
    Avrel_sky sky(nullptr, &objects, &telescope);
    while (sky.horizon_count(true) == 0 || sky.horizon_count(false) == 0)
        run_events(20);

    // The fixed seed gives the same objects on every run.
    QRandomGenerator random(24);
    for (int i = 0; i < object_count; ++i) {
        auto *record = new Avrel_object;
        record->set_object(
            QStringLiteral("Object %1").arg(i),
            QString::asprintf("%02d:%02d:%05.2f", random.bounded(24), random.bounded(60), random.bounded(60.0)),
            QString::asprintf("%c%02d:%02d:%04.1f", random.bounded(3) ? '+' : '-', random.bounded(90),
                              random.bounded(60), random.bounded(60.0)),
            QStringLiteral("2000.0"));
        record->no_coords = false;
        objects.append(record);
    }

    // The plan's clock reads this variable by reference, so adding to it below moves the plan's
    // time without waiting.
    qint64 now_ms = QDateTime(QDate(2025, 1, 10), QTime(19, 0), Qt::UTC).toMSecsSinceEpoch();
    Avrel_night_plan plan(nullptr, &objects);
    plan.set_windows(nullptr, &sky);
    plan.set_clock([&now_ms] { return now_ms; });
    plan.show();
    run_events(200);

    // With three rounds the median is the middle value: 12, 80 and 15 ms give 15, so one slow
    // round does not decide a figure.
    std::vector<double> compute, minute, sorted_minute, compute_total, added, added_total;
    for (int round = 0; round < 3; ++round) {
        auto *table = plan.findChild<QTableView *>(QStringLiteral("avrel_plan_tbl"));
        // Column -1 goes back to list order, as the previous round left the table sorted by time
        // left.
        table->sortByColumn(-1, Qt::AscendingOrder);
        const Measured computed = measure(plan, [&] { plan.recompute(); });
        compute.push_back(computed.longest_ms);
        compute_total.push_back(computed.total_ms);
        // One more object: the others keep their night.
        const Measured one_more = measure(plan, [&] {
            auto *record = new Avrel_object;
            record->set_object(QStringLiteral("Added %1").arg(round), QStringLiteral("12:00:00.00"),
                               QStringLiteral("+10:00:00.0"), QStringLiteral("2000.0"));
            record->no_coords = false;
            // The record stays in the list, so the next round computes one object more.
            objects.append(record);
            plan.recompute();
        });
        added.push_back(one_more.longest_ms);
        added_total.push_back(one_more.total_ms);
        now_ms += 60 * 1000;
        minute.push_back(measure(plan, [&] { plan.refresh_now(); }).longest_ms);
        // Sorted before the measurement starts, so that the figure holds the refresh and not this
        // first sort.
        table->sortByColumn(static_cast<int>(Plan_column::time_left), Qt::DescendingOrder);
        now_ms += 60 * 1000;
        sorted_minute.push_back(measure(plan, [&] { plan.refresh_now(); }).longest_ms);
    }

    std::printf("night plan, %d objects, both horizon profiles (median of 3 rounds)\n", object_count);
    std::printf("  %-62s %10.1f ms\n", "longest stall while the plan computes", median_of(compute));
    std::printf("  %-62s %10.1f ms\n", "whole time to compute every row", median_of(compute_total));
    std::printf("  %-62s %10.1f ms\n", "longest stall after one object is added", median_of(added));
    std::printf("  %-62s %10.1f ms\n", "whole time after one object is added", median_of(added_total));
    std::printf("  %-62s %10.1f ms\n", "longest stall at the minute refresh, list order", median_of(minute));
    std::printf("  %-62s %10.1f ms\n", "longest stall at the minute refresh, sorted by time left",
                median_of(sorted_minute));
    bool met = print_figure(stdout, "longest stall, night plan computing 100 000 objects", median_of(compute), -1.0,
                            "ms", stall_target_ms, "50 ms");
    // print_figure stands before && so that its line is printed even when an earlier target was
    // missed.
    met = print_figure(stdout, "longest stall, night plan after one object is added to 100 000", median_of(added), -1.0,
                       "ms", stall_target_ms, "50 ms")
        && met;
    // The worse of the two orders is judged: medians of 20 and 60 ms give 60, a miss.
    met = print_figure(stdout, "longest stall, night plan minute refresh, 100 000 objects",
                       std::max(median_of(minute), median_of(sorted_minute)), -1.0, "ms", stall_target_ms, "50 ms")
        && met;
    qDeleteAll(objects);
    return met ? 0 : 2;
}
