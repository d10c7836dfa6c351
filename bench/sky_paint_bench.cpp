// SPDX-License-Identifier: GPL-3.0-or-later
// Repaint time of the sky chart (HA/Dec grid, the simulator's 360-point
// horizon, the telescope, a selected entry) with the records that the
// list window's reader makes from a generated .lst file, for what happens
// while the telescope moves and the observer works: the view timer's
// repaint (the marker only), a state reply's (a new sidereal time), a jump,
// an edit of the list, a resize, a view or grid switch, and a pick. Each is
// timed in a shown window through the real update path (repaint() of the
// exposed widget) and rendered into an image.
//
// Beside them, in the same run: the same repaint with nothing kept (every
// position by equatorial_to_horizontal, one drawEllipse per entry), and
// the pixel floor: every visible circle stamped into a cleared image plus
// a minimal loop from kept sines and cosines to pixels. The ratio is
// against the floor. Prints one table; not run by ctest.

#include "avrel_tcs_sim.h"
#include "bench_client.h"
#include "bench_table.h"
#include "list/avrel_list.h"
#include "objects/avrel_object.h"
#include "objects/horizontal.h"
#include "objects/horizontal_terms.h"
#include "objects/sidereal_time.h"
#include "sky/avrel_sky.h"
#include "sky/sky_markers.h"
#include "tool_options.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QListWidget>
#include <QPainter>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <cstdio>
#include <memory>
#include <vector>

namespace {

enum class Change { marker, sidereal_second, sidereal_hour, list_edit, resize, view, grid, pick };

struct Row
{
    Change change;
    int objects;
    double target_ms; // 0: no target
    const char *figure; // nullptr: not a figure of the summary
};

const char *change_text(Change change)
{
    switch (change) {
    case Change::marker: return "marker moved only";
    case Change::sidereal_second: return "new sidereal time (+1 s)";
    case Change::sidereal_hour: return "sidereal time jump (+1 h)";
    case Change::list_edit: return "entry inserted or removed";
    case Change::resize: return "window resized";
    case Change::view: return "view switched";
    case Change::grid: return "grid switched";
    case Change::pick: return "pick (press, no repaint)";
    }
    return "";
}

struct Bench
{
    Avrel_object telescope;
    Avrel_objects objects;
    std::unique_ptr<Avrel_sky> sky;
    std::unique_ptr<Avrel_list> list;
    QTemporaryDir folder;
    int loaded = -1;
    bool krv = false;
    bool az = false;
    int press_round = 0;
};

// The list window's reader fills the list from a file, as the program
// does; the chart is told at its end.
bool load(Bench &bench, int lines)
{
    if (bench.loaded == lines)
        return true;
    bench.list->clear_list();
    const QString name = bench.folder.filePath(QStringLiteral("night%1.lst").arg(lines));
    QFile file(name);
    if (!file.open(QIODevice::WriteOnly) || file.write(generated_list_text(lines)) < 0)
        return false;
    file.close();
    bench.list->set_open_file_asker(
        [name](QWidget *, const QString &, const QString &, const QString &) { return name; });
    bench.list->read_list_file();
    auto *rows = bench.list->findChild<QListWidget *>();
    if (!QTest::qWaitFor([&] { return rows->count() == lines && !bench.list->is_busy(); }, 120000))
        return false;
    file.remove();
    bench.loaded = lines;
    return true;
}

// Makes one change of the row's kind; for a pick, returns the press's time.
double apply(Bench &bench, Change change, int round)
{
    Avrel_sky &sky = *bench.sky;
    switch (change) {
    case Change::marker: bench.telescope.azimuth += 36.0; break;
    case Change::sidereal_second: sidereal_time += 1.0; break;
    case Change::sidereal_hour: sidereal_time += 3600.0; break;
    case Change::list_edit:
        if (round % 2 == 0)
            bench.list->insert_object(0, QStringLiteral("Inserted"), QStringLiteral("08:20:00.00"),
                                      QStringLiteral("+30:00:00.0"), QStringLiteral("2000.0"));
        else
            bench.list->remove_row(0);
        break;
    case Change::resize: sky.resize(round % 2 ? QSize(550, 550) : QSize(600, 600)); break;
    case Change::view:
        bench.krv = !bench.krv;
        sky.set_view_krv(bench.krv);
        break;
    case Change::grid:
        bench.az = !bench.az;
        sky.set_az_grid(bench.az);
        break;
    case Change::pick: {
        // Somewhere on the disc, near entries or not.
        const QPoint at(100 + (bench.press_round * 37) % 350, 100 + (bench.press_round * 53) % 350);
        ++bench.press_round;
        QElapsedTimer clock;
        clock.start();
        QTest::mousePress(&sky, Qt::LeftButton, {}, at);
        return static_cast<double>(clock.nsecsElapsed()) / 1e6;
    }
    }
    if (sidereal_time >= 86400.0)
        sidereal_time -= 86400.0;
    return 0.0;
}

double repaint_ms(Avrel_sky &sky)
{
    QElapsedTimer clock;
    clock.start();
    sky.repaint();
    return static_cast<double>(clock.nsecsElapsed()) / 1e6;
}

double render_ms(Avrel_sky &sky, QImage &image)
{
    QElapsedTimer clock;
    clock.start();
    sky.render(&image);
    return static_cast<double>(clock.nsecsElapsed()) / 1e6;
}

// The floor: the least any chart must do for a new sidereal time, measured
// on the same entries. A minimal loop from sines and cosines kept per entry
// to pixels, and every visible circle stamped into a cleared image.
double floor_ms(const Avrel_objects &objects, int size)
{
    std::vector<Avrel_equatorial_terms> terms;
    std::vector<double> ra;
    std::vector<double> dec;
    for (const Avrel_object *entry : objects) {
        if (entry->no_coords)
            continue;
        terms.push_back(equatorial_terms(entry->ra, entry->dec));
        ra.push_back(entry->ra);
        dec.push_back(entry->dec);
    }
    std::vector<QPoint> centres;
    centres.reserve(terms.size());
    std::vector<double> times;
    for (int round = 0; round < 5; ++round) {
        QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
        QElapsedTimer clock;
        clock.start();
        centres.clear();
        const Avrel_sidereal_terms now = sidereal_terms(sidereal_time + round);
        for (std::size_t i = 0; i < terms.size(); ++i) {
            const Avrel_horizontal_detail at = horizontal_from_terms(now, terms[i], ra[i], dec[i]);
            const Avrel_sky_point point = sky_projection(size, false, at);
            if (point.ok && at.zenith_distance < sky_hidden_zenith && point.x > 0 && point.y > 0)
                centres.push_back(QPoint(point.x, point.y));
        }
        image.fill(Qt::transparent);
        QPainter painter(&image);
        painter.setPen(QPen(Qt::black, 2));
        Avrel_circle_layer layer;
        layer.reset(painter, marker_sizes(size).radius, image.rect());
        for (const QPoint &centre : centres)
            layer.add(centre);
        times.push_back(static_cast<double>(clock.nsecsElapsed()) / 1e6);
    }
    return median_of(times);
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    parse_no_arguments(QStringLiteral("The sky chart's repaint times, with a table of figures."),
                       QApplication::arguments());

    Avrel_tcs_sim sim;
    if (!sim.start(0)) {
        std::fprintf(stderr, "simulator: %s\n", qPrintable(sim.error()));
        return 1;
    }
    qputenv("AVREL_TCS_HOST", sim.host().toLatin1());

    Bench bench;
    sidereal_time = 30000.0;
    Avrel_object &telescope = bench.telescope;
    telescope.no_coords = false;
    telescope.ra = 20000.0;
    telescope.dec = 30.0 * 3600.0;
    telescope.hour_angle = 10000.0;
    const Avrel_horizontal at = equatorial_to_horizontal(telescope.ra, telescope.dec);
    telescope.azimuth = at.azimuth;
    telescope.zenith_distance = at.zenith_distance;

    bench.sky = std::make_unique<Avrel_sky>(nullptr, &bench.objects, &telescope);
    bench.list = std::make_unique<Avrel_list>(nullptr, &bench.objects);
    bench.list->set_sky_window(bench.sky.get());
    bench.sky->set_list_window(bench.list.get());
    Avrel_sky &sky = *bench.sky;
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
    sky.resize(550, 550);
    sky.show();
    if (!QTest::qWaitForWindowExposed(&sky)) {
        std::fprintf(stderr, "the chart was not shown\n");
        return 1;
    }

    const Row rows[] = {
        {Change::marker, 0, 0.0, nullptr},
        {Change::sidereal_second, 0, 0.0, nullptr},
        {Change::marker, 100000, 2.0, "repaint that only moves the marker, 100 000 objects"},
        {Change::sidereal_second, 100000, 4.0, "repaint after a new sidereal time, 100 000 objects"},
        {Change::sidereal_hour, 100000, 0.0, nullptr},
        {Change::list_edit, 100000, 0.0, nullptr},
        {Change::marker, 1000000, 0.0, nullptr},
        {Change::sidereal_second, 1000000, 30.0, "repaint after a new sidereal time, 10^6 objects"},
        {Change::sidereal_hour, 1000000, 50.0, nullptr},
        {Change::list_edit, 1000000, 50.0, nullptr},
        {Change::resize, 1000000, 50.0, nullptr},
        {Change::view, 1000000, 50.0, nullptr},
        {Change::grid, 1000000, 50.0, nullptr},
        {Change::pick, 1000000, 2.0, "pick on the chart, 10^6 objects"},
    };
    std::printf("sky chart repaint with the list reader's records (%d-point horizon, telescope, selection); "
                "550 px chart\n",
                sky.horizon_count(true));
    std::printf("shown: repaint() of the exposed window; image: render() into a QImage; plain: the image with "
                "nothing kept; floor: stamp + minimal loop, same run; ratio: shown / floor\n");
    std::printf("%-27s %8s %9s %9s %9s %9s %9s %8s %10s %s\n", "repaint", "objects", "shown ms", "range", "image ms",
                "plain ms", "floor ms", "ratio", "target ms", "result");
    bool all_met = true;
    double floor_of = -1.0;
    int floor_for = -1;
    for (const Row &row : rows) {
        if (!load(bench, row.objects)) {
            std::fprintf(stderr, "the list of %d lines was not read\n", row.objects);
            return 1;
        }
        if (floor_for != row.objects) {
            floor_of = floor_ms(bench.objects, 550);
            floor_for = row.objects;
        }
        sky.select_object(row.objects > 0 ? row.objects / 2 : -1);
        sky.resize(550, 550);
        QImage image(600, 600, QImage::Format_ARGB32_Premultiplied);
        repaint_ms(sky);

        std::vector<double> times;
        QElapsedTimer total;
        total.start();
        for (int round = 0; round < 7 || (total.elapsed() < 1500 && round < 100); ++round) {
            const double press = apply(bench, row.change, round);
            times.push_back(row.change == Change::pick ? press : repaint_ms(sky));
            app.processEvents();
        }
        std::vector<double> image_times;
        std::vector<double> plain_times;
        if (row.change != Change::pick) {
            for (int round = 0; round < 5; ++round) {
                apply(bench, row.change, round);
                image_times.push_back(render_ms(sky, image));
            }
            sky.set_reference_drawing(true);
            for (int round = 0; round < 3; ++round) {
                apply(bench, row.change, round);
                plain_times.push_back(render_ms(sky, image));
            }
            sky.set_reference_drawing(false);
        }
        // Back to the default view and grid for the next row.
        if (bench.krv)
            apply(bench, Change::view, 0);
        if (bench.az)
            apply(bench, Change::grid, 0);

        const double median = median_of(times);
        const double low = *std::min_element(times.begin(), times.end());
        const double high = *std::max_element(times.begin(), times.end());
        const bool met = row.target_ms <= 0.0 || median <= row.target_ms;
        all_met = all_met && met;
        char target[16] = "-";
        if (row.target_ms > 0.0)
            std::snprintf(target, sizeof target, "%.1f", row.target_ms);
        char range[32];
        std::snprintf(range, sizeof range, "%.2f-%.2f", low, high);
        std::printf("%-27s %8d %9.3f %9s %9.3f %9.3f %9.3f %8.3f %10s %s\n", change_text(row.change), row.objects,
                    median, range, median_of(image_times), median_of(plain_times), floor_of,
                    floor_of > 0.0 ? median / floor_of : 0.0, target,
                    row.target_ms <= 0.0 ? ""
                        : met            ? "met"
                                         : "MISSED");
        std::fflush(stdout);
        if (row.figure) {
            char target_text[32];
            std::snprintf(target_text, sizeof target_text, "<= %g ms", row.target_ms);
            print_figure(stdout, row.figure, median, floor_of, "ms", row.target_ms, target_text);
        }
    }
    std::fflush(stdout);
    bench.sky->set_list_window(nullptr);
    bench.list->set_sky_window(nullptr);
    bench.list->clear_list();
    sim.stop();
    return all_met ? 0 : 2;
}
