// Repaint time of the whole sky chart: HA/Dec grid, the simulator's
// 360-point horizon, the telescope and a selected entry, at two window
// sizes and four list lengths. Prints one table; not run by ctest.

#include "avrel_tcs_sim.h"
#include "objects/avrel_object.h"
#include "objects/horizontal.h"
#include "objects/sidereal_time.h"
#include "sky/avrel_sky.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QRandomGenerator>
#include <QThread>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

struct Row
{
    int size;
    int objects;
    double target_ms; // 0: no target
};

// Entries spread over the visible sky, all above 4 degrees altitude.
void fill_objects(std::vector<std::unique_ptr<Avrel_object>> &records, Avrel_objects &list, int count)
{
    QRandomGenerator random(12345);
    while (list.size() < count) {
        auto entry = std::make_unique<Avrel_object>();
        entry->no_coords = false;
        entry->ra = random.bounded(86400.0);
        entry->dec = (random.bounded(136.0) - 46.0) * 3600.0;
        if (equatorial_to_horizontal(entry->ra, entry->dec).zenith_distance >= 86.0 * 3600.0 - 1.0)
            continue;
        list.append(entry.get());
        records.push_back(std::move(entry));
    }
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);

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

    const Row rows[] = {{550, 0, 0.0},     {550, 200, 2.0},     {550, 10000, 16.7}, {550, 100000, 150.0},
                        {1000, 0, 0.0},    {1000, 200, 0.0},    {1000, 10000, 0.0}, {1000, 100000, 0.0}};
    std::printf("sky chart repaint (paintEvent into a QImage; HA/Dec grid, %d-point horizon, telescope, selection)\n",
                sky.horizon_count(true));
    std::printf("%-10s %9s %12s %12s %14s %10s %s\n", "size", "objects", "median ms", "best ms",
                "one-by-one ms", "target ms", "result");
    bool all_met = true;
    for (const Row &row : rows) {
        fill_objects(records, objects, row.objects);
        while (objects.size() > row.objects)
            objects.removeLast();
        sky.select_object(row.objects > 0 ? row.objects / 2 : -1);
        sky.resize(row.size, row.size);
        QImage image(row.size, row.size, QImage::Format_ARGB32_Premultiplied);

        int visible = 0;
        std::vector<double> times;
        QElapsedTimer total;
        total.start();
        for (int round = 0; round < 3 || (total.elapsed() < 1500 && round < 400); ++round) {
            QElapsedTimer clock;
            clock.start();
            sky.render(&image);
            times.push_back(clock.nsecsElapsed() / 1e6);
        }
        // For comparison: the same picture with one drawEllipse per entry.
        sky.set_reference_drawing(true);
        std::vector<double> reference_times;
        for (int round = 0; round < 3; ++round) {
            QElapsedTimer clock;
            clock.start();
            sky.render(&image);
            reference_times.push_back(clock.nsecsElapsed() / 1e6);
        }
        sky.set_reference_drawing(false);

        for (const Avrel_object *entry : qAsConst(objects))
            if (entry->screen_x > 0 && entry->screen_y > 0)
                ++visible;
        // The first rounds warm the font cache; they are in the median's
        // tail only.
        const double med = median(times);
        const double best = *std::min_element(times.begin(), times.end());
        const bool met = row.target_ms <= 0.0 || med <= row.target_ms;
        all_met = all_met && met;
        char target[16] = "-";
        if (row.target_ms > 0.0)
            std::snprintf(target, sizeof target, "%.1f", row.target_ms);
        std::printf("%4dx%-5d %9d %12.3f %12.3f %14.3f %10s %s\n", row.size, row.size, visible, med, best,
                    median(reference_times), target,
                    row.target_ms <= 0.0 ? "" : met ? "met" : "MISSED");
    }
    std::fflush(stdout);
    sim.stop();
    return all_met ? 0 : 2;
}
