// SPDX-License-Identifier: GPL-3.0-or-later
// Repaint time of the sky chart (HA/Dec grid, the simulator's 360-point
// horizon, the telescope, a selected entry) for the two repaints that
// matter while the telescope moves: the view timer's, which only moves the
// telescope's marker, and a state reply's, which brings a new sidereal
// time. Each against the same repaint done the plain way in the same run
// (every position by equatorial_to_horizontal, one drawEllipse per entry,
// nothing kept between repaints), with the first, cold repaint after the
// list arrived. Prints one table; not run by ctest.

#include "avrel_tcs_sim.h"
#include "bench_table.h"
#include "objects/avrel_object.h"
#include "objects/horizontal.h"
#include "objects/sidereal_time.h"
#include "sky/avrel_sky.h"
#include "tool_options.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QRandomGenerator>
#include <QThread>

#include <cstdio>
#include <memory>
#include <vector>

namespace {

enum class Change { marker, sidereal_second, sidereal_hour, list_edit };

struct Row
{
    Change change;
    int size;
    int objects;
    double target_ms; // 0: no target
    const char *figure; // nullptr: not a figure of the summary
};

const char *change_text(Change change)
{
    switch (change) {
    case Change::marker:
        return "marker moved only";
    case Change::sidereal_second:
        return "new sidereal time (+1 s)";
    case Change::sidereal_hour:
        return "sidereal time jump (+1 h)";
    case Change::list_edit:
        return "entry inserted or removed";
    }
    return "";
}

// Entries spread over the whole sky, as a catalogue would be: about half
// below the chart's horizon.
void fill_objects(std::vector<std::unique_ptr<Avrel_object>> &records, Avrel_objects &list, int count)
{
    QRandomGenerator random(12345);
    list.clear();
    while (static_cast<int>(records.size()) < count) {
        auto entry = std::make_unique<Avrel_object>();
        entry->no_coords = false;
        entry->ra = random.bounded(86400.0);
        entry->dec = (random.bounded(180.0) - 90.0) * 3600.0;
        records.push_back(std::move(entry));
    }
    for (int i = 0; i < count; ++i)
        list.append(records[static_cast<std::size_t>(i)].get());
}

// The list window's insertion at the top, and its removal the next time.
void apply(Change change, Avrel_object &telescope, Avrel_objects &list, Avrel_object &extra, Avrel_sky &sky)
{
    switch (change) {
    case Change::list_edit:
        if (!list.isEmpty() && list.first() == &extra)
            list.removeFirst();
        else
            list.prepend(&extra);
        sky.list_changed();
        break;
    case Change::marker:
        telescope.azimuth += 36.0;
        break;
    case Change::sidereal_second:
        sidereal_time += 1.0;
        break;
    case Change::sidereal_hour:
        sidereal_time += 3600.0;
        break;
    }
    if (sidereal_time >= 86400.0)
        sidereal_time -= 86400.0;
}

double render_ms(Avrel_sky &sky, QImage &image)
{
    QElapsedTimer clock;
    clock.start();
    sky.render(&image);
    return static_cast<double>(clock.nsecsElapsed()) / 1e6;
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    parse_no_arguments(QStringLiteral("The sky chart's repaint times, with a table of figures."), QApplication::arguments());

    Avrel_tcs_sim sim;
    if (!sim.start(0)) {
        std::fprintf(stderr, "simulator: %s\n", qPrintable(sim.error()));
        return 1;
    }
    qputenv("AVREL_TCS_HOST", sim.host().toLatin1());

    sidereal_time = 30000.0;
    Avrel_object telescope;
    telescope.no_coords = false;
    telescope.ra = 20000.0;
    telescope.dec = 30.0 * 3600.0;
    telescope.hour_angle = 10000.0;
    const Avrel_horizontal at = equatorial_to_horizontal(telescope.ra, telescope.dec);
    telescope.azimuth = at.azimuth;
    telescope.zenith_distance = at.zenith_distance;

    std::vector<std::unique_ptr<Avrel_object>> records;
    Avrel_objects objects;
    Avrel_object extra;
    extra.no_coords = false;
    extra.ra = sidereal_time;
    extra.dec = 20.0 * 3600.0;
    Avrel_sky sky(nullptr, &objects, &telescope);
    QElapsedTimer wait;
    wait.start();
    while ((sky.horizon_count(true) == 0 || sky.horizon_count(false) == 0) && wait.elapsed() < 5000) {
        app.processEvents();
        QThread::msleep(5);
    }
    if (sky.horizon_count(true) == 0) {
        std::fprintf(stderr, "no horizon from the simulator\n");
        return 1;
    }
    sky.set_state_ok(true);

    const Row rows[] = {
        {Change::marker, 550, 0, 0.0, nullptr},
        {Change::marker, 550, 100000, 2.0, "repaint that only moves the marker, 100 000 objects"},
        {Change::sidereal_second, 550, 0, 0.0, nullptr},
        {Change::sidereal_second, 550, 100000, 12.0, "repaint after a new sidereal time, 100 000 objects"},
        {Change::sidereal_hour, 550, 100000, 0.0, nullptr},
        {Change::list_edit, 550, 100000, 0.0, nullptr},
        {Change::marker, 1000, 100000, 0.0, nullptr},
        {Change::sidereal_second, 1000, 100000, 0.0, nullptr},
        {Change::marker, 550, 1000000, 0.0, nullptr},
        {Change::sidereal_second, 550, 1000000, 120.0, "repaint after a new sidereal time, 10^6 objects"},
    };
    std::printf("sky chart repaint (Avrel_sky::render into a QImage; HA/Dec grid, %d-point horizon, telescope, "
                "selection)\n",
                sky.horizon_count(true));
    std::printf("baseline: the same repaint with nothing kept, every position by equatorial_to_horizontal and "
                "one drawEllipse per entry\n");
    std::printf("%-27s %9s %8s %9s %10s %11s %8s %10s %s\n", "repaint", "size", "objects", "first ms",
                "median ms", "baseline ms", "ratio", "target ms", "result");
    bool all_met = true;
    for (const Row &row : rows) {
        fill_objects(records, objects, row.objects);
        sky.list_changed();
        sky.select_object(row.objects > 0 ? row.objects / 2 : -1);
        sky.resize(row.size, row.size);
        QImage image(row.size, row.size, QImage::Format_ARGB32_Premultiplied);

        // The first repaint after the list arrived computes every entry's
        // terms and draws every layer.
        const double first = render_ms(sky, image);
        std::vector<double> times;
        QElapsedTimer total;
        total.start();
        for (int round = 0; round < 5 || (total.elapsed() < 1500 && round < 200); ++round) {
            apply(row.change, telescope, objects, extra, sky);
            times.push_back(render_ms(sky, image));
        }
        sky.set_reference_drawing(true);
        std::vector<double> baseline_times;
        total.restart();
        for (int round = 0; round < 3 || (total.elapsed() < 1500 && round < 50); ++round) {
            apply(row.change, telescope, objects, extra, sky);
            baseline_times.push_back(render_ms(sky, image));
        }
        sky.set_reference_drawing(false);

        const double median = median_of(times);
        const double baseline = median_of(baseline_times);
        const bool met = row.target_ms <= 0.0 || median <= row.target_ms;
        all_met = all_met && met;
        char target[16] = "-";
        if (row.target_ms > 0.0)
            std::snprintf(target, sizeof target, "%.1f", row.target_ms);
        std::printf("%-27s %4dx%-4d %8d %9.3f %10.3f %11.3f %8.4f %10s %s\n", change_text(row.change), row.size,
                    row.size, row.objects, first, median, baseline, baseline > 0.0 ? median / baseline : 0.0,
                    target, row.target_ms <= 0.0 ? "" : met ? "met" : "MISSED");
        std::fflush(stdout);
        if (row.figure) {
            char target_text[32];
            std::snprintf(target_text, sizeof target_text, "<= %g ms", row.target_ms);
            print_figure(stdout, row.figure, median, baseline, "ms", row.target_ms, target_text);
        }
    }
    std::fflush(stdout);
    sim.stop();
    return all_met ? 0 : 2;
}
