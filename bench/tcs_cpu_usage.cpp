// SPDX-License-Identifier: GPL-3.0-or-later
// CPU load of the client while it follows a slewing telescope: the main
// window, built and driven as an observer would (user chosen, password
// typed, Set and Send-and-Slew pressed), against a simulator in another
// process (AVREL_TCS_HOST), with a list of the given length read into the
// list window beforehand and so on the sky chart. Prints the client's CPU
// seconds over wall seconds; the program runs all night, so the target is
// at most 1 % of a core with an empty list and 1.5 % with 100 000 objects.
//
// With "track" the telescope is sent near the pole, which it reaches in
// seconds; the measurement starts once it tracks (polls every 3 to 5 s).
//
// Usage: tcs_cpu_usage [seconds [objects [slew|track]]]   (default 60, 0,
// slew; run through tcs_cpu_usage.sh)

#include "app/avrel_obj_list.h"
#include "bench_client.h"
#include "list/avrel_list.h"
#include "tool_options.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <sys/resource.h>

#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

namespace {

double cpu_seconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec)
        + static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

} // namespace

int main(int argc, char *argv[])
{
    use_offscreen_without_display();
    QApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("The client's CPU time while it follows a slewing telescope (run by tcs_cpu_usage.sh)."));
    parser.addHelpOption();
    parser.addPositionalArgument(QStringLiteral("seconds"), QStringLiteral("How long to measure (60)."),
                                 QStringLiteral("[seconds]"));
    parser.addPositionalArgument(QStringLiteral("objects"), QStringLiteral("Objects on the chart (0)."),
                                 QStringLiteral("[objects]"));
    parser.addPositionalArgument(QStringLiteral("mode"), QStringLiteral("slew (the default) or track."),
                                 QStringLiteral("[slew|track]"));
    parse_tool_options(parser, QApplication::arguments());
    const QStringList numbers = parser.positionalArguments();
    bool seconds_ok = true, objects_ok = true;
    const double seconds = numbers.size() > 0 ? numbers.at(0).toDouble(&seconds_ok) : 60.0;
    const int objects = numbers.size() > 1 ? numbers.at(1).toInt(&objects_ok) : 0;
    const bool tracking = numbers.size() > 2 && numbers.at(2) == QLatin1String("track");
    if (numbers.size() > 3 || !seconds_ok || !objects_ok || !(seconds > 0.0) || objects < 0
        || (numbers.size() > 2 && !tracking && numbers.at(2) != QLatin1String("slew")))
        refuse_tool_usage(parser, QStringLiteral("Seconds above 0 and a number of objects, both optional."));

    // The client writes its log lines to standard output; the table goes
    // to the real one alone.
    std::FILE *table = fdopen(dup(1), "w");
    const int null_device = open("/dev/null", O_WRONLY);
    dup2(null_device, 1);
    close(null_device);
    if (qEnvironmentVariable("AVREL_TCS_HOST").isEmpty()) {
        std::fprintf(stderr, "AVREL_TCS_HOST must name the simulator (see tcs_cpu_usage.sh)\n");
        return 1;
    }

    // The client's log goes to a folder of the run, not the user's.
    QTemporaryDir data;
    qputenv("AVREL_DATA_DIR", data.path().toLocal8Bit());
    Avrel_Obj_List window;
    window.show();
    if (!log_in_observer(&window))
        return 1;

    if (objects > 0) {
        QTemporaryDir folder;
        const QString name = folder.filePath(QStringLiteral("night.lst"));
        QFile file(name);
        if (!file.open(QIODevice::WriteOnly) || file.write(generated_list_text(objects)) < 0) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(name));
            return 1;
        }
        file.close();
        Avrel_list *list = top_level<Avrel_list>();
        list->set_open_file_asker(
            [name](QWidget *, const QString &, const QString &, const QString &) { return name; });
        list->read_list_file();
        while (list->is_busy())
            QCoreApplication::processEvents();
        if (list->findChild<QListWidget *>()->count() != objects) {
            std::fprintf(stderr, "read %d rows of %d\n", list->findChild<QListWidget *>()->count(), objects);
            return 1;
        }
        // The chart's first repaint with the list, outside the measurement.
        QTest::qWait(1000);
    }

    if (!start_slew(&window, tracking ? QStringLiteral("+88:00:00") : QStringLiteral("-10:00:00")))
        return 1;
    auto *state = child<QLabel>(&window, "avrel_state_lab");
    const QLatin1String mode(tracking ? "Track" : "Slew");
    if (tracking && !QTest::qWaitFor([state] { return state->text().startsWith(QLatin1String("Track")); }, 60000)) {
        std::fprintf(stderr, "the telescope did not track: %s\n", qPrintable(state->text()));
        return 1;
    }

    int slewing_samples = 0;
    int samples = 0;
    const double cpu_start = cpu_seconds();
    QElapsedTimer wall;
    wall.start();
    // A plain event loop: QTest::qWait would wake every 10 ms and count
    // its own polling against the client.
    QEventLoop idle;
    while (wall.elapsed() < static_cast<qint64>(seconds * 1000.0)) {
        QTimer::singleShot(1000, &idle, &QEventLoop::quit);
        idle.exec();
        ++samples;
        if (state->text().startsWith(mode))
            ++slewing_samples;
    }
    const double cpu = cpu_seconds() - cpu_start;
    const double wall_s = static_cast<double>(wall.elapsed()) / 1000.0;
    const double ratio = cpu / wall_s;
    const double target = objects > 0 ? (tracking ? 0.003 : 0.006) : 0.01;

    std::fprintf(table, "   %-36s %10s %10s %10s %8s\n", "case", "cpu s", "wall s", "cpu/wall", "target");
    char name[64];
    std::snprintf(name, sizeof name,
                  tracking ? "tracking, 3-5 s polls, %d objects" : "slewing, 1-2 s polls, %d objects", objects);
    std::fprintf(table, "   %-36s %10.3f %10.1f %10.4f %8.3f %s\n", name, cpu, wall_s, ratio, target,
                 ratio <= target ? "ok" : "MISSED");
    std::fprintf(table, "   %s during %d of %d one-second samples\n", tracking ? "tracking" : "slewing",
                 slewing_samples, samples);
    std::fprintf(table, "cpu|%s|%d|%.6f\n", tracking ? "track" : "slew", objects, ratio);
    std::fflush(table);
    return ratio <= target ? 0 : 2;
}
