// SPDX-License-Identifier: GPL-3.0-or-later
// The longest event-loop stall of the real program: the main window with
// its list and sky windows, against the simulator in a process of its own,
// watched by a 1 ms precise timer on the GUI thread. A stall is the
// longest gap between two of its ticks while a phase runs:
//
//   reading 100 000 lines (the first read of a fresh process), saving the
//   100 000 rows, switching the language to Russian and back with them,
//   60 s of slewing with them on the chart; with 10^6 lines: reading,
//   saving, the language, resizing the chart, switching its view and grid,
//   a pick, 60 s of tracking and 60 s of slewing.
//
// Each run is a fresh process (this program with --run); the same phases
// with an empty list are the baseline, and one QListWidget::addItems of
// the same row texts, in the same process after the read, is the read's.
// Prints the medians of the runs as a table; not run by ctest.
//
// Usage: stall_watchdog [--runs N] [--slew-seconds S]
//        stall_watchdog --run objects|empty|million [--slew-seconds S]

#include "app/avrel_obj_list.h"
#include "bench_client.h"
#include "bench_table.h"
#include "list/avrel_list.h"
#include "sky/avrel_sky.h"
#include "tool_options.h"

#include <QAction>
#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QMap>
#include <QMessageBox>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QTimer>

#include <cstdio>
#include <fcntl.h>
#include <functional>
#include <unistd.h>

namespace {

std::FILE *table = stdout;

// Times every event that the loop hands out and tells, for the longest
// gap of the heartbeat, the event that took most of it: a read served in
// pieces runs a loop of its own, so only the time since the last tick
// counts for an event.
class Watched_application : public QApplication
{
public:
    Watched_application(int &argc, char **argv) : QApplication(argc, argv), gui_thread(QThread::currentThread())
    {
        clock.start();
    }

    bool notify(QObject *receiver, QEvent *event) override
    {
        // The network access manager's own thread passes through here too;
        // only the GUI thread's events count, and only it may touch these
        // members.
        if (QThread::currentThread() != gui_thread)
            return QApplication::notify(receiver, event);
        starts.push_back(clock.nsecsElapsed());
        const int type = event->type();
        const char *name = receiver->metaObject()->className();
        const bool result = QApplication::notify(receiver, event);
        const qint64 spent = clock.nsecsElapsed() - std::max(starts.back(), last_tick);
        starts.pop_back();
        if (spent > since_tick) {
            since_tick = spent;
            since_tick_name = name;
            since_tick_type = type;
        }
        return result;
    }
    // A heartbeat tick at now, gap after the one before.
    void ticked(qint64 gap, qint64 now)
    {
        if (gap > longest_gap) {
            longest_gap = gap;
            culprit = QStringLiteral("%1 %2, %3 ms")
                          .arg(QLatin1String(since_tick_name))
                          .arg(event_name(since_tick_type))
                          .arg(static_cast<double>(since_tick) / 1e6, 0, 'f', 1);
        }
        since_tick = 0;
        last_tick = now;
    }
    void restart()
    {
        longest_gap = 0;
        culprit.clear();
    }
    QString longest_event() const { return culprit; }

    QElapsedTimer clock;

private:
    static QString event_name(int type)
    {
        switch (type) {
        case QEvent::Timer: return QStringLiteral("timer");
        case QEvent::MetaCall: return QStringLiteral("queued call");
        case QEvent::UpdateRequest: return QStringLiteral("repaint");
        case QEvent::Paint: return QStringLiteral("paint");
        case QEvent::LayoutRequest: return QStringLiteral("layout");
        case QEvent::SockAct: return QStringLiteral("socket");
        case QEvent::DeferredDelete: return QStringLiteral("deletion");
        default: return QStringLiteral("event %1").arg(type);
        }
    }

    QThread *gui_thread;
    std::vector<qint64> starts;
    qint64 last_tick = 0;
    qint64 since_tick = 0;
    const char *since_tick_name = "";
    int since_tick_type = 0;
    qint64 longest_gap = 0;
    QString culprit;
};

Watched_application *watched = nullptr;

// The heartbeat: how long the event loop last kept it waiting.
class Heartbeat : public QObject
{
public:
    Heartbeat()
    {
        timer.setTimerType(Qt::PreciseTimer);
        timer.setInterval(1);
        connect(&timer, &QTimer::timeout, this, &Heartbeat::tick);
        timer.start();
        restart();
    }
    void restart()
    {
        longest = 0;
        last = watched->clock.nsecsElapsed();
    }
    double longest_ms() const { return static_cast<double>(longest) / 1e6; }

private:
    void tick()
    {
        const qint64 now = watched->clock.nsecsElapsed();
        longest = std::max(longest, now - last);
        watched->ticked(now - last, now);
        last = now;
    }

    QTimer timer;
    qint64 last = 0;
    qint64 longest = 0;
};

// Runs the event loop for the time given, without the 10 ms sleeps of
// QTest::qWait, which the heartbeat would count as stalls.
void run_for(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

class Run
{
public:
    Run(const QString &run_kind, double slew_s) : kind(run_kind), slew_seconds(slew_s) { }
    int exec();

private:
    int million_phases(QWidget &window, Avrel_list &list, const QString &saved);
    void chart_phases(QWidget &window);
    double measure(const std::function<void()> &action, int settle_ms)
    {
        heartbeat->restart();
        watched->restart();
        QTimer::singleShot(0, action);
        run_for(settle_ms);
        return heartbeat->longest_ms();
    }
    void report(const QString &name, double ms)
    {
        std::fprintf(table, "phase|%s|%.3f\n", qPrintable(name), ms);
        std::fprintf(table, "event|%s|%s\n", qPrintable(name), qPrintable(watched->longest_event()));
        std::fflush(table);
    }

    QString kind;
    double slew_seconds;
    std::unique_ptr<Heartbeat> heartbeat;
};

// Resizing the chart, switching its view and grid, a pick: each a phase.
void Run::chart_phases(QWidget &window)
{
    Avrel_sky *sky = top_level<Avrel_sky>();
    const QSize size = sky->size();
    report(QStringLiteral("chart resized"), measure([sky, size] { sky->resize(size + QSize(60, 60)); }, 2000));
    report(QStringLiteral("chart resized back"), measure([sky, size] { sky->resize(size); }, 2000));
    auto *view = child<QAction>(&window, "actionViewAvrel");
    auto *grid = child<QAction>(&window, "actionAZGrid");
    report(QStringLiteral("view switched"), measure([view] { view->trigger(); }, 2000));
    report(QStringLiteral("view switched back"), measure([view] { view->trigger(); }, 2000));
    report(QStringLiteral("grid switched"), measure([grid] { grid->trigger(); }, 2000));
    report(QStringLiteral("grid switched back"), measure([grid] { grid->trigger(); }, 2000));
    const QPoint centre(sky->chart_side() / 2, sky->chart_side() / 3);
    report(QStringLiteral("pick"),
           measure([sky, centre] { QTest::mousePress(sky, Qt::LeftButton, {}, centre); }, 2000));
}

// What the observer does with 10^6 objects on the chart, each a phase.
int Run::million_phases(QWidget &window, Avrel_list &list, const QString &saved)
{
    auto *language = child<QAction>(&window, "actionNatLang");
    // The chart's first paint with the list, outside the phases.
    run_for(3000);
    Avrel_list *list_window = &list;
    report(QStringLiteral("save"), measure([list_window, saved] { list_window->start_save(saved); }, 4000));
    while (list_window->is_busy())
        run_for(100);
    report(QStringLiteral("language, to Russian"), measure([language] { language->trigger(); }, 3000));
    report(QStringLiteral("language, back to English"), measure([language] { language->trigger(); }, 3000));
    chart_phases(window);

    if (!start_slew(&window, QStringLiteral("+88:00:00")))
        return 1;
    auto *state = child<QLabel>(&window, "avrel_state_lab");
    if (!QTest::qWaitFor([state] { return state->text().startsWith(QLatin1String("Track")); }, 60000)) {
        std::fprintf(stderr, "the telescope did not track: %s\n", qPrintable(state->text()));
        return 1;
    }
    report(QStringLiteral("tracking"), measure([] {}, static_cast<int>(slew_seconds * 1000.0)));
    if (!start_slew(&window))
        return 1;
    report(QStringLiteral("slewing"), measure([] {}, static_cast<int>(slew_seconds * 1000.0)));
    if (!state->text().startsWith(QLatin1String("Slew")))
        std::fprintf(stderr, "the slew ended early: %s\n", qPrintable(state->text()));
    window.close();
    return 0;
}

int Run::exec()
{
    const int lines = kind == QLatin1String("million") ? 1000000 : kind == QLatin1String("objects") ? 100000 : 0;
    QTemporaryDir folder;
    const QString list_file = folder.filePath(QStringLiteral("night.lst"));
    const QByteArray text = generated_list_text(lines);
    {
        QFile file(list_file);
        if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size()) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(list_file));
            return 1;
        }
    }

    // A simulator of its own: the slew starts from its park position.
    QProcess sim;
    sim.setProgram(QStringLiteral(AVREL_SIM_PROGRAM));
    // 0.3 degrees per second: the slew lasts well beyond the minute. The
    // clock at a sidereal time of 0 h, so that the target at RA 0 h stands
    // high on the meridian: a target below the horizon is neither asked
    // for by the client nor taken by the simulated telescope.
    sim.setArguments({QStringLiteral("--port"), QStringLiteral("0"), QStringLiteral("--slew-speed"),
                      QStringLiteral("0.3"), QStringLiteral("--utc"), QStringLiteral("2026-12-22T15:09:29Z")});
    sim.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    sim.start();
    if (!sim.waitForStarted(5000) || !sim.waitForReadyRead(5000)) {
        std::fprintf(stderr, "the simulator did not start\n");
        return 1;
    }
    const QByteArray host = sim.readLine().trimmed();
    qputenv("AVREL_TCS_HOST", host);
    // The client's log goes with the list, not into the user's data folder.
    qputenv("AVREL_DATA_DIR", folder.filePath(QStringLiteral("data")).toLocal8Bit());

    // Whatever box opens is closed and told: a box would hold the loop.
    QTimer box_closer;
    QObject::connect(&box_closer, &QTimer::timeout, [] {
        for (QWidget *widget : QApplication::topLevelWidgets())
            if (auto *box = qobject_cast<QMessageBox *>(widget); box && box->isVisible()) {
                std::fprintf(stderr, "box: %s\n", qPrintable(box->text()));
                box->done(QMessageBox::Ok);
            }
    });
    box_closer.start(100);

    int status = 0;
    {
        Avrel_Obj_List window;
        window.show();
        Avrel_list *list = top_level<Avrel_list>();
        list->set_open_file_asker(
            [list_file](QWidget *, const QString &, const QString &, const QString &) { return list_file; });
        auto *language = window.findChild<QAction *>(QStringLiteral("actionNatLang"));
        if (!language)
            qFatal("no language action");
        if (!log_in_observer(&window))
            return 1;
        run_for(1000);
        heartbeat = std::make_unique<Heartbeat>();
        report(QStringLiteral("idle"), measure([] {}, 2000));

        if (lines > 0) {
            report(QStringLiteral("read"), measure([list] { list->read_list_file(); }, 4000));
            while (list->is_busy())
                run_for(100);
            if (list->findChild<QListWidget *>()->count() != lines) {
                std::fprintf(stderr, "read %d rows of %d\n", list->findChild<QListWidget *>()->count(), lines);
                status = 1;
            }
            // The baseline: one addItems of the same texts.
            QStringList rows = QString::fromUtf8(text).split(QLatin1Char('\n'));
            rows.removeLast();
            QListWidget plain;
            QElapsedTimer clock;
            clock.start();
            plain.addItems(rows);
            std::fprintf(table, "baseline|addItems|%.3f\n", static_cast<double>(clock.nsecsElapsed()) / 1e6);
        }
        if (kind == QLatin1String("million"))
            return status + million_phases(window, *list, folder.filePath(QStringLiteral("saved.lst")));

        const QString saved = folder.filePath(QStringLiteral("saved.lst"));
        report(QStringLiteral("save"), measure([list, saved] { list->start_save(saved); }, 2000));
        while (list->is_busy())
            run_for(100);
        report(QStringLiteral("language, to Russian"), measure([language] { language->trigger(); }, 2000));
        report(QStringLiteral("language, back to English"), measure([language] { language->trigger(); }, 2000));
        chart_phases(window);

        if (!start_slew(&window))
            return 1;
        auto *state = child<QLabel>(&window, "avrel_state_lab");
        report(QStringLiteral("slewing"), measure([] {}, static_cast<int>(slew_seconds * 1000.0)));
        if (!state->text().startsWith(QLatin1String("Slew")))
            std::fprintf(stderr, "the slew ended early: %s\n", qPrintable(state->text()));
        window.close();
    }
    sim.terminate();
    sim.waitForFinished(3000);
    return status;
}

// The driver: runs the fresh processes, takes the medians, prints.
struct Samples
{
    QMap<QString, std::vector<double>> phases;
    // Of the run with the longest stall of each phase: its longest event.
    QMap<QString, QPair<double, QString>> worst_events;
    std::vector<double> add_items;
    std::vector<double> longest;
};

bool run_child(const QString &kind, double slew_seconds, Samples *samples)
{
    QProcess child_process;
    child_process.setProgram(QCoreApplication::applicationFilePath());
    child_process.setArguments(
        {QStringLiteral("--run"), kind, QStringLiteral("--slew-seconds"), QString::number(slew_seconds)});
    child_process.setProcessChannelMode(QProcess::SeparateChannels);
    child_process.start();
    // The million-line run tracks and then slews, each for slew_seconds.
    if (!child_process.waitForFinished(static_cast<int>(2.0 * slew_seconds * 1000.0) + 180000)) {
        std::fprintf(stderr, "%s run did not finish\n", qPrintable(kind));
        child_process.kill();
        return false;
    }
    const QByteArray errors = child_process.readAllStandardError();
    double longest = 0.0;
    bool read_any = false;
    for (const QByteArray &line : child_process.readAllStandardOutput().split('\n')) {
        const QList<QByteArray> parts = line.split('|');
        if (parts.size() != 3)
            continue;
        const double value = parts.at(2).toDouble();
        if (parts.at(0) == "event") {
            const QString phase = QString::fromUtf8(parts.at(1));
            const double stall = samples->phases.value(phase).empty() ? 0.0 : samples->phases.value(phase).back();
            if (!samples->worst_events.contains(phase) || stall > samples->worst_events.value(phase).first)
                samples->worst_events.insert(phase, {stall, QString::fromUtf8(parts.at(2))});
        } else if (parts.at(0) == "phase") {
            samples->phases[QString::fromUtf8(parts.at(1))].push_back(value);
            if (parts.at(1) != "idle")
                longest = std::max(longest, value);
            read_any = true;
        } else if (parts.at(0) == "baseline") {
            samples->add_items.push_back(value);
        }
    }
    samples->longest.push_back(longest);
    if (child_process.exitCode() != 0 || !read_any) {
        std::fprintf(stderr, "%s run failed (exit status %d)\n%s", qPrintable(kind), child_process.exitCode(),
                     errors.constData());
        return false;
    }
    for (const QByteArray &line : errors.split('\n'))
        if (line.startsWith("box:") || line.startsWith("the slew") || line.startsWith("read "))
            std::fprintf(stderr, "   %s: %s\n", qPrintable(kind), line.constData());
    return true;
}

double median_phase(const Samples &samples, const QString &name)
{
    return median_of(samples.phases.value(name));
}

int drive(int runs, double slew_seconds)
{
    Samples objects;
    Samples empty;
    Samples million;
    bool ok = true;
    for (int i = 0; i < runs; ++i) {
        ok = run_child(QStringLiteral("empty"), slew_seconds, &empty) && ok;
        ok = run_child(QStringLiteral("objects"), slew_seconds, &objects) && ok;
        ok = run_child(QStringLiteral("million"), slew_seconds, &million) && ok;
    }
    if (!ok)
        return 1;

    std::printf("longest event-loop stall, ms (main window against the simulator; 1 ms precise timer on the GUI "
                "thread; median of %d fresh processes each)\n",
                runs);
    std::printf("baseline: the same phase with an empty list; for a read, one QListWidget::addItems of the same "
                "row texts after it\n");
    std::printf("%-42s %10s %10s %8s %18s %s\n", "phase", "stall ms", "baseline", "ratio", "target", "result");
    bool all_met = true;
    const auto row = [&all_met](const char *name, double value, double baseline, double target,
                                const char *target_text) {
        const bool met = target <= 0.0 || value <= target;
        all_met = all_met && met;
        std::printf("%-42s %10.1f %10.1f %8.2f %18s %s\n", name, value, baseline,
                    baseline > 0.0 ? value / baseline : 0.0, target > 0.0 ? target_text : "-",
                    target <= 0.0 ? ""
                        : met     ? "met"
                                  : "MISSED");
    };
    row("idle (timer precision)", median_phase(objects, QStringLiteral("idle")),
        median_phase(empty, QStringLiteral("idle")), 0.0, "");
    const double read = median_phase(objects, QStringLiteral("read"));
    const double add_items = median_of(objects.add_items);
    row("read 100 000 lines, first read", read, add_items, std::min(50.0, 4.0 * add_items), "<= 50, <= 4x base");
    row("save 100 000 rows", median_phase(objects, QStringLiteral("save")), median_phase(empty, QStringLiteral("save")),
        50.0, "<= 50");
    row("language to Russian, 100 000 rows", median_phase(objects, QStringLiteral("language, to Russian")),
        median_phase(empty, QStringLiteral("language, to Russian")), 50.0, "<= 50");
    row("language back to English, 100 000 rows", median_phase(objects, QStringLiteral("language, back to English")),
        median_phase(empty, QStringLiteral("language, back to English")), 50.0, "<= 50");
    char slewing[64];
    std::snprintf(slewing, sizeof slewing, "%g s slewing, 100 000 objects on the chart", slew_seconds);
    row(slewing, median_phase(objects, QStringLiteral("slewing")), median_phase(empty, QStringLiteral("slewing")), 50.0,
        "<= 50");
    const double read_million = median_phase(million, QStringLiteral("read"));
    const double add_items_million = median_of(million.add_items);
    const double longest = median_of(objects.longest);
    row("longest of all phases but the 10^6 read", longest, median_of(empty.longest), 50.0, "<= 50");
    std::printf("worst single run, all phases but the 10^6 read: %.1f ms\n",
                *std::max_element(objects.longest.begin(), objects.longest.end()));

    std::printf("\nwith 10^6 objects (median of %d fresh processes; baseline: the same phase with an empty list, "
                "for the read one addItems)\n",
                runs);
    std::printf("%-42s %10s %10s %8s %18s %s\n", "phase", "stall ms", "baseline", "ratio", "target", "result");
    const auto million_row = [&](const char *name, const QString &phase, const QString &empty_phase) {
        const double baseline = empty_phase.isEmpty() ? add_items_million : median_phase(empty, empty_phase);
        row(name, median_phase(million, phase), baseline, 50.0, "<= 50");
    };
    million_row("read 10^6 lines", QStringLiteral("read"), QString());
    for (const char *phase :
         {"save", "language, to Russian", "language, back to English", "chart resized", "chart resized back",
          "view switched", "view switched back", "grid switched", "grid switched back", "pick", "tracking", "slewing"})
        million_row(phase, QLatin1String(phase), QLatin1String(phase));
    const double longest_million = median_of(million.longest);
    row("longest of all 10^6 phases", longest_million, median_of(empty.longest), 50.0, "<= 50");
    std::printf("longest single event (receiver's class, event) in each phase's worst run:\n");
    for (const Samples *samples : {&objects, &million}) {
        for (auto it = samples->worst_events.cbegin(); it != samples->worst_events.cend(); ++it)
            std::printf("   %-10s %-28s stall %7.1f ms; %s\n", samples == &million ? "10^6" : "100 000",
                        qPrintable(it.key()), it.value().first, qPrintable(it.value().second));
    }
    std::fflush(stdout);

    char add_items_text[64];
    std::snprintf(add_items_text, sizeof add_items_text, "<= 50 ms, <= 4x addItems (%.0f ms)", 4.0 * add_items);
    print_figure(stdout, "longest stall, reading 100 000 lines (first read, fresh process)", read, add_items, "ms",
                 std::min(50.0, 4.0 * add_items), add_items_text);
    print_figure(stdout, "longest stall, reading 10^6 lines", read_million, add_items_million, "ms", 50.0, "<= 50 ms");
    print_figure(stdout, "longest stall of any interaction with 10^6 objects", longest_million,
                 median_of(empty.longest), "ms", 50.0, "<= 50 ms");
    print_figure(stdout, "longest stall anywhere in the watchdog runs (but the 10^6-line read)", longest,
                 median_of(empty.longest), "ms", 50.0, "<= 50 ms");
    return all_met ? 0 : 2;
}

} // namespace

int main(int argc, char *argv[])
{
    QCommandLineParser parser;
    const QCommandLineOption run_option(QStringLiteral("run"), QStringLiteral("One run: objects, empty or million."),
                                        QStringLiteral("KIND"));
    const QCommandLineOption runs_option(QStringLiteral("runs"), QStringLiteral("Runs of each kind (default 3)."),
                                         QStringLiteral("N"), QStringLiteral("3"));
    const QCommandLineOption slew_option(QStringLiteral("slew-seconds"),
                                         QStringLiteral("Length of the slewing phase (default 60)."),
                                         QStringLiteral("S"), QStringLiteral("60"));
    parser.setApplicationDescription(
        QStringLiteral("The longest stalls of the real main window's event loop against the simulator."));
    parser.addHelpOption();
    parser.addOptions({run_option, runs_option, slew_option});
    // A first look decides which application this process needs; the
    // options are judged once it exists.
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    parser.parse(arguments);

    if (!parser.isSet(run_option)) {
        QCoreApplication app(argc, argv);
        parse_tool_options(parser, QCoreApplication::arguments());
        const double slew_seconds = parser.value(slew_option).toDouble();
        return drive(std::max(1, parser.value(runs_option).toInt()), slew_seconds > 0.0 ? slew_seconds : 60.0);
    }

    // The client writes its log lines to standard output; the phase lines
    // go to the real one alone.
    table = fdopen(dup(1), "w");
    const int null_device = open("/dev/null", O_WRONLY);
    dup2(null_device, 1);
    close(null_device);

    use_offscreen_without_display();
    Watched_application app(argc, argv);
    parse_tool_options(parser, QCoreApplication::arguments());
    const double slew_seconds = parser.value(slew_option).toDouble();
    watched = &app;
    // The translation and the manuals lie beside this program under the
    // program's own name.
    QCoreApplication::setApplicationName(QStringLiteral("avrel_obj_list"));
    Run run(parser.value(run_option), slew_seconds);
    return run.exec();
}
