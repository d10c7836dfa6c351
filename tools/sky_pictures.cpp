// SPDX-License-Identifier: GPL-3.0-or-later
// Writes the four pictures of the sky chart under docs/ (default or KRV
// view, HA/Dec or A/Z grid) with the simulator's horizon, the telescope
// and some thirty bright stars. Run by hand: make_sky_pictures [folder].

#include "avrel_tcs_sim.h"
#include "objects/avrel_object.h"
#include "objects/horizontal.h"
#include "objects/sidereal_time.h"
#include "sky/avrel_sky.h"
#include "tool_options.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QPixmap>
#include <QThread>

#include <cstdio>
#include <memory>
#include <vector>

namespace {

// Sets up a fixed scene and photographs the real sky window in it, so that the pictures come from
// the same drawing code the program uses. main() starts a simulator, fills an object list from the
// star table, places a telescope record and hands both to Avrel_sky by pointer. It then runs the
// event loop by hand until the horizon has arrived, and grabs the window once per combination of
// view and grid. The order matters: the simulator's host must be known before the window is built,
// and the records must outlive it.
struct Star
{
    const char *name;
    const char *ra;
    const char *dec;
};

// Coordinates are kept as text, right ascension in hours and declination in degrees, because
// set_object() takes texts. main() passes them with equinox 2000.0.
const Star stars[] = {
    {"Vega", "18:36:56.34", "+38:47:01.3"},      {"Deneb", "20:41:25.92", "+45:16:49.2"},
    {"Altair", "19:50:47.00", "+08:52:06.0"},    {"Arcturus", "14:15:39.67", "+19:10:56.7"},
    {"Capella", "05:16:41.36", "+45:59:52.8"},   {"Polaris", "02:31:49.09", "+89:15:50.8"},
    {"Dubhe", "11:03:43.67", "+61:45:03.7"},     {"Merak", "11:01:50.48", "+56:22:56.7"},
    {"Alkaid", "13:47:32.44", "+49:18:47.8"},    {"Mizar", "13:23:55.54", "+54:55:31.3"},
    {"Alioth", "12:54:01.75", "+55:57:35.4"},    {"Kochab", "14:50:42.33", "+74:09:19.8"},
    {"Schedar", "00:40:30.44", "+56:32:14.4"},   {"Caph", "00:09:10.69", "+59:08:59.2"},
    {"Mirfak", "03:24:19.37", "+49:51:40.2"},    {"Algol", "03:08:10.13", "+40:57:20.3"},
    {"Alpheratz", "00:08:23.26", "+29:05:25.6"}, {"Markab", "23:04:45.65", "+15:12:19.0"},
    {"Enif", "21:44:11.16", "+09:52:30.0"},      {"Fomalhaut", "22:57:39.05", "-29:37:20.1"},
    {"Antares", "16:29:24.46", "-26:25:55.2"},   {"Rasalhague", "17:34:56.07", "+12:33:36.1"},
    {"Eltanin", "17:56:36.37", "+51:29:20.0"},   {"Alphecca", "15:34:41.27", "+26:42:52.9"},
    {"Sadr", "20:22:13.70", "+40:15:24.0"},      {"Albireo", "19:30:43.29", "+27:57:34.8"},
    {"Nunki", "18:55:15.93", "-26:17:48.2"},     {"Kaus Australis", "18:24:10.32", "-34:23:04.6"},
    {"Hamal", "02:07:10.41", "+23:27:44.7"},     {"Aldebaran", "04:35:55.24", "+16:30:33.5"},
    {"Alderamin", "21:18:34.77", "+62:35:08.1"}, {"Scheat", "23:03:46.46", "+28:04:58.0"},
};

} // namespace

int main(int argc, char **argv)
{
    // Qt picks its platform when QApplication is constructed, so this has to come first. It
    // replaces a platform set from outside, so no window appears even where there is a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // Help and usage errors end the program in here, before a folder is made or the simulator
    // started.
    const QString folder = parse_folder_argument(
        QStringLiteral("Writes the sky chart pictures from the real sky window against the simulator."),
        QApplication::arguments(), QStringLiteral(AVREL_SOURCE_DIR "/docs"));
    QDir().mkpath(folder);

    Avrel_tcs_sim sim;
    if (!sim.start(0)) {
        std::fprintf(stderr, "simulator: %s\n", qPrintable(sim.error()));
        return 1;
    }
    // The host is asked for only after a successful start, and is in the environment before the
    // sky window is built.
    qputenv("AVREL_TCS_HOST", sim.host().toLatin1());

    // A summer evening: Vega near the zenith.
    sidereal_time = 19.0 * 3600.0;
    // Owns the records, while objects gets plain pointers to them. Each record has its own
    // allocation, so its address stays the same when the vector grows. Being declared before
    // objects and sky, the vector is also destroyed after them.
    std::vector<std::unique_ptr<Avrel_object>> records;
    Avrel_objects objects;
    for (const Star &star : stars) {
        records.push_back(std::make_unique<Avrel_object>());
        records.back()->set_object(QString::fromLatin1(star.name), QString::fromLatin1(star.ra),
                                   QString::fromLatin1(star.dec), QStringLiteral("2000.0"));
        records.back()->no_coords = false;
        objects.append(records.back().get());
    }
    records.push_back(std::make_unique<Avrel_object>());
    // This record gets a name but no coordinates, and its no_coords keeps the value it was
    // constructed with.
    records.back()->name = QStringLiteral("# a comment line");
    objects.append(records.back().get());

    // The telescope on its way to Deneb.
    Avrel_object telescope;
    telescope.set_object(QStringLiteral("Telescope"), QStringLiteral("21:20:00.00"), QStringLiteral("+52:00:00.0"),
                         QStringLiteral("2000.0"));
    telescope.no_coords = false;
    // Needs sidereal_time set above. Adding a day in seconds keeps the result positive when the
    // telescope is east of the meridian: 19 h minus about 21 h 20 min is -8400 s, which becomes
    // 78000 s.
    telescope.hour_angle = sidereal_time - telescope.ra + 86400.0;
    // Where the TCS would report it; reading the texts gives no position.
    const Avrel_horizontal place = equatorial_to_horizontal(telescope.ra, telescope.dec);
    telescope.azimuth = place.azimuth;
    telescope.zenith_distance = place.zenith_distance;

    Avrel_sky sky(nullptr, &objects, &telescope);
    QElapsedTimer wait;
    wait.start();
    // app.exec() is never called, so events are handled only here while both horizon counts are
    // still zero or one of them is. The wait ends after 5 seconds at the latest, and the pictures
    // are then taken with whatever has arrived. The short sleep keeps the loop from using a full
    // processor core.
    while ((sky.horizon_count(true) == 0 || sky.horizon_count(false) == 0) && wait.elapsed() < 5000) {
        app.processEvents();
        QThread::msleep(5);
    }
    sky.set_state_ok(true);
    // The number depends on the order of the star table: stars[1] is Deneb, so reordering the
    // table can change which object is selected.
    sky.select_object(1);

    struct Picture
    {
        const char *file;
        bool krv;
        bool az_grid;
    };
    // The two flags give four combinations. The loop sets both for every picture, so none depends
    // on what the one before it left behind.
    const Picture pictures[] = {{"sky_default_hadec.png", false, false},
                                {"sky_default_az.png", false, true},
                                {"sky_krv_hadec.png", true, false},
                                {"sky_krv_az.png", true, true}};
    int failures = 0;
    for (const Picture &picture : pictures) {
        sky.set_view_krv(picture.krv);
        sky.set_az_grid(picture.az_grid);
        const QString path = folder + QLatin1Char('/') + QLatin1String(picture.file);
        // grab() renders the widget without it being shown, and save() takes the image format from
        // the .png suffix. A failed write is counted and the loop goes on, so one bad path does
        // not cost the other pictures.
        if (!sky.grab().save(path)) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
            ++failures;
        } else {
            std::printf("%s\n", qPrintable(path));
        }
    }
    sim.stop();
    // One picture that could not be written is enough for exit status 1, so a calling script
    // notices an incomplete set.
    return failures == 0 ? 0 : 1;
}
