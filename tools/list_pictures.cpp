// SPDX-License-Identifier: GPL-3.0-or-later
// Writes the pictures of the list window under docs/: the window holding
// examples/bright_stars.lst with Vega chosen, and the same list beside the
// sky chart. Run by hand: make_list_pictures [folder].

#include "avrel_tcs_sim.h"
#include "list/avrel_list.h"
#include "objects/avrel_object.h"
#include "objects/horizontal.h"
#include "objects/sidereal_time.h"
#include "sky/avrel_sky.h"
#include "tool_options.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QImage>
#include <QListWidget>
#include <QPainter>
#include <QPixmap>
#include <QThread>

#include <cstdio>

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QString folder = parse_folder_argument(
        QStringLiteral("Writes the list window pictures from the real list window against the simulator."),
        QApplication::arguments(), QStringLiteral(AVREL_SOURCE_DIR "/docs"));
    QDir().mkpath(folder);

    Avrel_tcs_sim sim;
    if (!sim.start(0)) {
        std::fprintf(stderr, "simulator: %s\n", qPrintable(sim.error()));
        return 1;
    }
    qputenv("AVREL_TCS_HOST", sim.host().toLatin1());

    // A summer evening: Vega near the zenith, the winter stars below the
    // horizon.
    sidereal_time = 19.0 * 3600.0;
    Avrel_object telescope;
    telescope.set_object(QStringLiteral("Telescope"), QStringLiteral("20:10:00.00"), QStringLiteral("+40:00:00.0"),
                         QStringLiteral("2000.0"));
    telescope.no_coords = false;
    telescope.hour_angle = sidereal_time - telescope.ra + 86400.0;
    // Where the TCS would report it; reading the texts gives no position.
    const Avrel_horizontal place = equatorial_to_horizontal(telescope.ra, telescope.dec);
    telescope.azimuth = place.azimuth;
    telescope.zenith_distance = place.zenith_distance;

    Avrel_objects objects;
    Avrel_list list(nullptr, &objects);
    Avrel_sky sky(nullptr, &objects, &telescope);
    list.set_sky_window(&sky);
    sky.set_list_window(&list);

    const QString example = QStringLiteral(AVREL_SOURCE_DIR "/examples/bright_stars.lst");
    list.set_open_file_asker([&](QWidget *, const QString &, const QString &, const QString &) { return example; });
    list.read_list_file();
    while (list.is_busy())
        app.processEvents();
    auto *rows = list.findChild<QListWidget *>(QStringLiteral("avrel_obj_lst"));
    if (!rows || rows->count() == 0) {
        std::fprintf(stderr, "cannot read %s\n", qPrintable(example));
        return 1;
    }

    QElapsedTimer wait;
    wait.start();
    while ((sky.horizon_count(true) == 0 || sky.horizon_count(false) == 0) && wait.elapsed() < 5000) {
        app.processEvents();
        QThread::msleep(5);
    }
    sky.set_state_ok(true);
    list.show();
    sky.show();
    app.processEvents();

    // An object chosen once, on its row: highlighted in the list and on
    // the chart.
    const auto choose = [&](const char *name) {
        for (int i = 0; i < objects.size(); ++i) {
            if (objects.at(i)->name.startsWith(QLatin1String(name))) {
                rows->setCurrentRow(i);
                emit rows->itemClicked(rows->item(i));
                break;
            }
        }
        app.processEvents();
    };

    int failures = 0;
    const auto save = [&](const QImage &image, const char *name) {
        const QString path = folder + QLatin1Char('/') + QLatin1String(name);
        if (!image.save(path)) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
            ++failures;
        } else {
            std::printf("%s\n", qPrintable(path));
        }
    };

    // The top of the file, with its comment lines, and Capella chosen.
    choose("Capella");
    save(list.grab().toImage(), "list_window.png");

    // Vega, high in the summer sky, in the list and on the chart.
    choose("Vega");
    const QImage list_image = list.grab().toImage();
    const QImage sky_image = sky.grab().toImage();
    QImage both(list_image.width() + 8 + sky_image.width(), qMax(list_image.height(), sky_image.height()),
                QImage::Format_RGB32);
    both.fill(Qt::darkGray);
    {
        QPainter painter(&both);
        painter.drawImage(0, 0, list_image);
        painter.drawImage(list_image.width() + 8, 0, sky_image);
    }
    save(both, "list_and_sky.png");

    list.clear_list();
    sim.stop();
    return failures == 0 ? 0 : 1;
}
