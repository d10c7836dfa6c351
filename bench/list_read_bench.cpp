// SPDX-License-Identifier: GPL-3.0-or-later
// Reading .lst files into the list window, each figure printed beside the
// plainest way of doing the same job in the same run, and their ratio:
//  - the longest event-loop stall of the first read in a fresh process
//    (100 000 and 1 000 000 lines), against one addItems of the same row
//    texts into a list widget set up like the window's, also the first in
//    a fresh process;
//  - the same for later reads in one process, rounds alternating;
//  - the resident memory growth of the first read, against that of the
//    addItems;
//  - saving the rows, against one QFile::write of the same bytes;
//  - a 12 MB row: the event-loop time beyond the read itself, while the
//    window shows it and is resized, against the same list with a short row.
// A stall is the longest gap between the ticks of a 1 ms precise timer on
// the GUI thread, from before the call until well after it returns; a read
// serves the event loop between its pieces, so its call's whole time is
// printed apart. The sky window exists but stays hidden: its repaint is
// measured by the sky benchmarks. Not run by ctest.

#include "bench_heartbeat.h"
#include "list/avrel_list.h"
#include "list/lst_format.h"
#include "objects/avrel_object.h"
#include "objects/sidereal_time.h"
#include "sky/avrel_sky.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QListWidget>
#include <QProcess>
#include <QRandomGenerator>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

#include <unistd.h>

namespace {

QString blank_ra(QRandomGenerator &random)
{
    return QString::asprintf("%02d %02d %05.2f", random.bounded(24), random.bounded(60),
                             random.bounded(60.0));
}

QString blank_dec(QRandomGenerator &random)
{
    return QString::asprintf("%c%02d %02d %04.1f", random.bounded(2) ? '+' : '-',
                             random.bounded(90), random.bounded(60), random.bounded(60.0));
}

// Every column form of an object line, comments and blank lines, in turn.
QByteArray generated_list(int line_count)
{
    QRandomGenerator random(1000);
    QString text;
    for (int i = 0; i < line_count; ++i) {
        const QString ra = blank_ra(random);
        const QString dec = blank_dec(random);
        const QString name = QStringLiteral("Object %1").arg(i);
        QString line;
        switch (i % 12) {
        case 0: {
            QString colon_ra = ra, colon_dec = dec;
            line = lst_object_row(colon_ra.replace(QLatin1Char(' '), QLatin1Char(':')),
                                  colon_dec.replace(QLatin1Char(' '), QLatin1Char(':')),
                                  QStringLiteral("2000.0"), name);
            break;
        }
        case 1: line = ra + QLatin1String(" ; ") + dec; break;
        case 2: line = ra + QLatin1String(" ; ") + dec + QLatin1String(" # ") + name; break;
        case 3: line = ra + QLatin1String(" ; ") + dec + QLatin1String(" ; 1950.0"); break;
        case 4: line = ra + QLatin1String(" : ") + dec + QLatin1String(" : 2000.0 # ") + name + QLatin1String(": note"); break;
        case 5: line = ra + QLatin1String(" ; ") + dec + QLatin1String(" ; 2000.0 ; ") + name; break;
        case 6: line = ra + QLatin1String(" ; ") + dec + QLatin1String(" ; 2000.0 ; star ; ") + name; break;
        case 7: line = ra + QLatin1String(" ; ") + dec + QLatin1String(" ; 15-03-2024 # ") + name; break;
        case 8: line = ra + QLatin1String(" ; ") + dec + QLatin1String(" ; 21-Jun-2025 # ") + name; break;
        case 9: line = QLatin1String("# comment ") + name; break;
        case 10: break;
        case 11: line = QLatin1String("12:34:56 ; +45:12:34 # colons make a comment"); break;
        }
        text += line;
        text += QLatin1Char('\n');
    }
    return text.toUtf8();
}

// A short list with one row of the given length in its middle.
QByteArray list_with_row(int length)
{
    return "# before\n13 29 52.7 ; +47 11 43 # " + QByteArray(length, 'w') + "\n# after\n";
}

bool write_file(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

double resident_mb()
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return 0.0;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.value(1).toDouble() * double(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

// Runs the event loop for a while, without the sleeps of QTest::qWait,
// which would show as stalls of their own.
void run_events(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// Makes the call from the event loop after a while, then keeps the loop
// running for a while after the call returns: a read serves the loop
// while it runs, and what the rows cost after it (layout, repaints) counts
// as well.
void run_call_then_events(int before_ms, int after_ms, const std::function<void()> &call)
{
    QEventLoop loop;
    QTimer::singleShot(before_ms, [&] {
        call();
        QTimer::singleShot(after_ms, &loop, &QEventLoop::quit);
    });
    loop.exec();
}

// The windows of a read, as the program has them: the list window shown,
// the sky window behind it.
struct Windows
{
    Avrel_object telescope;
    Avrel_objects objects;
    Avrel_sky sky{nullptr, &objects, &telescope};
    Avrel_list list{nullptr, &objects};
    QString path;

    Windows()
    {
        telescope.no_coords = false;
        list.set_sky_window(&sky);
        sky.set_list_window(&list);
        list.set_open_file_asker([this](QWidget *, const QString &, const QString &, const QString &) { return path; });
        list.show();
        if (!QTest::qWaitForWindowExposed(&list))
            std::fprintf(stderr, "the list window was not shown\n");
    }
    ~Windows() { list.clear_list(); }

    QListWidget *rows() { return list.findChild<QListWidget *>(QStringLiteral("avrel_obj_lst")); }
};

// A list widget set up as the window's, for the baseline.
void set_up_like(QListWidget *bare, QListWidget *model)
{
    bare->setFont(model->font());
    bare->setUniformItemSizes(model->uniformItemSizes());
    bare->resize(model->size());
    bare->show();
    if (!QTest::qWaitForWindowExposed(bare))
        std::fprintf(stderr, "the list widget was not shown\n");
}

// One measurement in this fresh process; prints "stall_ms call_ms rss_mb".
int run_child(const QString &kind, const QString &path)
{
    sidereal_time = 30000.0;
    Windows windows;
    windows.path = path;
    QListWidget bare;
    QStringList texts;
    const bool baseline = kind == QLatin1String("additems");
    if (baseline) {
        set_up_like(&bare, windows.rows());
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            return 1;
        texts = lst_lines_from_bytes(file.readAll());
    }
    run_events(200);

    Heartbeat heartbeat;
    double call_start = 0.0;
    double call_end = 0.0;
    double rss_growth = 0.0;
    run_call_then_events(30, 500, [&] {
        const double before = resident_mb();
        call_start = heartbeat.ms();
        if (baseline)
            bare.addItems(texts);
        else
            windows.list.read_list_file();
        call_end = heartbeat.ms();
        rss_growth = resident_mb() - before;
    });
    if (kind == QLatin1String("long_row") || kind == QLatin1String("short_row")) {
        // Shown, scrolled to the long row's end, then resized five times.
        windows.rows()->scrollToItem(windows.rows()->item(1));
        run_events(100);
        for (int step = 1; step <= 5; ++step) {
            windows.list.resize(550 + 40 * step, 500 + 20 * step);
            run_events(100);
        }
        std::printf("%.3f %.3f %.3f\n", heartbeat.beyond(call_start, call_end), call_end - call_start,
                    rss_growth);
        std::fflush(stdout);
        // Tearing down a million rows is no part of any figure.
        _exit(0);
    }
    const int rows = baseline ? bare.count() : windows.rows()->count();
    if (rows != (baseline ? texts.size() : windows.objects.size()) || rows == 0)
        return 1;
    std::printf("%.3f %.3f %.3f\n", heartbeat.longest(), call_end - call_start, rss_growth);
    std::fflush(stdout);
    _exit(0);
}

struct Child_figures
{
    std::vector<double> stall, call, rss;
};

bool run_children(const QString &kind, const QString &path, int runs, Child_figures *figures)
{
    for (int run = 0; run < runs; ++run) {
        QProcess child;
        child.setStandardErrorFile(QProcess::nullDevice());
        child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--child"), kind, path});
        if (!child.waitForFinished(600000) || child.exitCode() != 0) {
            std::fprintf(stderr, "child %s %s failed\n", qPrintable(kind), qPrintable(path));
            return false;
        }
        const QList<QByteArray> values = child.readAllStandardOutput().trimmed().split(' ');
        if (values.size() != 3)
            return false;
        figures->stall.push_back(values.at(0).toDouble());
        figures->call.push_back(values.at(1).toDouble());
        figures->rss.push_back(values.at(2).toDouble());
    }
    return true;
}

bool all_met = true;

void print_header()
{
    std::printf("%-58s %10s %10s %7s  %-26s %s\n", "figure (median)", "value", "baseline", "ratio",
                "target", "result");
}

// A target of 0 is none; a ratio target of 0 is none.
void print_row(const char *what, double value, double baseline, const char *unit, double target,
               double ratio_target, const char *target_text)
{
    const double ratio = baseline > 0.0 ? value / baseline : 0.0;
    bool met = target <= 0.0 || value <= target;
    met = met && (ratio_target <= 0.0 || ratio <= ratio_target);
    const bool judged = target > 0.0 || ratio_target > 0.0;
    all_met = all_met && met;
    std::printf("%-58s %7.2f %-2s %7.2f %-2s %6.2fx  %-26s %s\n", what, value, unit, baseline, unit, ratio,
                target_text, judged ? (met ? "met" : "MISSED") : "");
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);

    // The sky window asks for its horizon; a host that never answers keeps
    // that out of the measurement.
    QTcpServer silent_host;
    silent_host.listen(QHostAddress::LocalHost, 0);
    qputenv("AVREL_TCS_HOST", QByteArray("127.0.0.1:") + QByteArray::number(silent_host.serverPort()));
    qputenv("AVREL_TCS_TIMEOUT_MS", "3600000");

    const QStringList arguments = app.arguments();
    if (arguments.size() == 4 && arguments.at(1) == QLatin1String("--child"))
        return run_child(arguments.at(2), arguments.at(3));
    // "--write FOLDER" leaves the generated lists there, for a profiler's
    // runs of one child: list_read_bench --child read FOLDER/lines_100000.lst
    const bool keep = arguments.size() == 3 && arguments.at(1) == QLatin1String("--write");
    const int cold_runs = arguments.size() == 2 ? std::max(1, arguments.at(1).toInt()) : 5;

    QTemporaryDir temporary;
    const QDir folder(keep ? arguments.at(2) : temporary.path());
    const QString small_path = folder.filePath(QStringLiteral("lines_100000.lst"));
    const QString large_path = folder.filePath(QStringLiteral("lines_1000000.lst"));
    const QString long_path = folder.filePath(QStringLiteral("long_row.lst"));
    const QString short_path = folder.filePath(QStringLiteral("short_row.lst"));
    const QByteArray small_bytes = generated_list(100000);
    if (!write_file(small_path, small_bytes) || !write_file(large_path, generated_list(1000000))
        || !write_file(long_path, list_with_row(12 * 1024 * 1024)) || !write_file(short_path, list_with_row(100))) {
        std::fprintf(stderr, "cannot write the lists in %s\n", qPrintable(folder.path()));
        return 1;
    }
    if (keep)
        return 0;

    // Fresh processes, read and baseline in turn, so that a busy machine
    // slows both alike.
    Child_figures cold_read, cold_base, large_read, large_base, long_row, short_row;
    for (int run = 0; run < cold_runs; ++run) {
        if (!run_children(QStringLiteral("read"), small_path, 1, &cold_read)
            || !run_children(QStringLiteral("additems"), small_path, 1, &cold_base)
            || !run_children(QStringLiteral("read"), large_path, 1, &large_read)
            || !run_children(QStringLiteral("additems"), large_path, 1, &large_base)
            || !run_children(QStringLiteral("long_row"), long_path, 1, &long_row)
            || !run_children(QStringLiteral("short_row"), short_path, 1, &short_row))
            return 1;
    }

    // Later reads in this process.
    std::vector<double> warm_read, warm_base, save_times, write_times;
    {
        sidereal_time = 30000.0;
        Windows windows;
        windows.path = small_path;
        const QStringList texts = lst_lines_from_bytes(small_bytes);
        windows.list.read_list_file();
        QListWidget bare;
        set_up_like(&bare, windows.rows());
        for (int round = 0; round < 7; ++round) {
            // Each side clears what it holds before its own round.
            windows.list.clear_list();
            run_events(50);
            {
                Heartbeat heartbeat;
                run_call_then_events(20, 300, [&] { windows.list.read_list_file(); });
                warm_read.push_back(heartbeat.longest());
            }
            bare.clear();
            run_events(50);
            Heartbeat heartbeat;
            run_call_then_events(20, 300, [&] { bare.addItems(texts); });
            warm_base.push_back(heartbeat.longest());
        }

        const QString saved = folder.filePath(QStringLiteral("saved.lst"));
        const QString plain = folder.filePath(QStringLiteral("plain.lst"));
        for (int round = 0; round < 7; ++round) {
            QElapsedTimer clock;
            clock.start();
            if (!windows.list.write_list_file(saved))
                return 1;
            save_times.push_back(clock.nsecsElapsed() / 1e6);
            clock.restart();
            QFile file(plain);
            if (!file.open(QIODevice::WriteOnly) || file.write(small_bytes) != small_bytes.size())
                return 1;
            file.close();
            write_times.push_back(clock.nsecsElapsed() / 1e6);
        }
        QFile saved_file(saved);
        if (!saved_file.open(QIODevice::ReadOnly) || saved_file.readAll() != small_bytes) {
            std::fprintf(stderr, "the saved file differs from the one read\n");
            return 1;
        }
    }

    QFile load(QStringLiteral("/proc/loadavg"));
    const QByteArray load_average = load.open(QIODevice::ReadOnly) ? load.readAll().split(' ').value(0) : "?";
    std::printf("objects list read, every column form of line; %d fresh processes per cold figure, "
                "7 rounds per warm one; load average %s\n",
                cold_runs, load_average.constData());
    std::printf("baseline: one addItems of the same row texts into a list widget set up like the window's\n");
    print_header();
    const double stall = median(cold_read.stall);
    const double base = median(cold_base.stall);
    print_row("longest stall, first read of 100000 lines (fresh process)", stall, base, "ms", 50.0, 4.0,
              "<= 50 ms and <= 4x");
    print_row("  the read call alone", median(cold_read.call), median(cold_base.call), "ms", 0.0, 0.0, "");
    print_row("longest stall, first read of 1000000 lines (fresh process)", median(large_read.stall),
              median(large_base.stall), "ms", 500.0, 0.0, "<= 500 ms");
    print_row("  the read call alone", median(large_read.call), median(large_base.call), "ms", 0.0, 0.0, "");
    print_row("longest stall, later read of 100000 lines (same process)", median(warm_read),
              median(warm_base), "ms", 50.0, 4.0, "<= 50 ms and <= 4x");
    print_row("resident memory growth, first read of 100000 lines", median(cold_read.rss), median(cold_base.rss),
              "MB", 0.0, 0.0, "");
    std::printf("baseline: one QFile::write of the same bytes\n");
    print_row("save 100000 rows (write_list_file)", median(save_times), median(write_times), "ms", 0.0, 0.0, "");
    std::printf("baseline: the same list with a 100-character row in place of the 12 MB one\n");
    print_row("12 MB row: event-loop time beyond the read (show, resize)", median(long_row.stall),
              median(short_row.stall), "ms", 50.0, 0.0, "<= 50 ms");
    print_row("  the read call itself", median(long_row.call), median(short_row.call), "ms", 0.0, 0.0, "");
    return all_met ? 0 : 2;
}
