// SPDX-License-Identifier: GPL-3.0-or-later
// Reading and saving .lst files through the list window, each figure
// printed beside the plainest way of doing the same job and the floor of
// it, all in the same run:
//  - the longest event-loop stall of a read (100 000 and 1 000 000 lines,
//    the first in a fresh process), against one addItems of the same row
//    texts into a list widget set up like the window's, and against the
//    floor: reading the file's bytes and finding its lines;
//  - the longest stall of a save of those rows, against one QFile::write
//    of the same bytes, and against the floor of an atomic replace: the
//    same bytes through QSaveFile (open, write, commit);
//  - the resident memory per line at 1 000 000 lines after the chart's
//    first paint, and where the heap goes: the list widget's items, the
//    bytes they keep, the records, the chart;
//  - a 12 MB row: the event-loop time beyond the read itself, while the
//    window shows it and is resized, against the same list with a short row.
// A stall is the longest gap between the ticks of a 1 ms precise timer on
// the GUI thread, from before the call until well after the job ends. The
// sky window stays hidden while the stalls are measured: its repaints are
// measured by the sky benchmarks. Not run by ctest.

#include "bench_heartbeat.h"
#include "list/avrel_list.h"
#include "list/list_row_item.h"
#include "list/lst_line.h"
#include "list/lst_reader.h"
#include "objects/avrel_object.h"
#include "objects/sidereal_time.h"
#include "objects/small_blocks.h"
#include "sky/avrel_sky.h"
#include "tool_options.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QListWidget>
#include <QProcess>
#include <QRandomGenerator>
#include <QSaveFile>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include <malloc.h>
#include <unistd.h>

namespace {

QString blank_ra(QRandomGenerator &random)
{
    return QString::asprintf("%02d %02d %05.2f", random.bounded(24), random.bounded(60), random.bounded(60.0));
}

QString blank_dec(QRandomGenerator &random)
{
    return QString::asprintf("%c%02d %02d %04.1f", random.bounded(2) ? '+' : '-', random.bounded(90),
                             random.bounded(60), random.bounded(60.0));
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
                                  colon_dec.replace(QLatin1Char(' '), QLatin1Char(':')), QStringLiteral("2000.0"),
                                  name);
            break;
        }
        case 1: line = ra + QLatin1String(" ; ") + dec; break;
        case 2: line = ra + QLatin1String(" ; ") + dec + QLatin1String(" # ") + name; break;
        case 3: line = ra + QLatin1String(" ; ") + dec + QLatin1String(" ; 1950.0"); break;
        case 4:
            line = ra + QLatin1String(" : ") + dec + QLatin1String(" : 2000.0 # ") + name + QLatin1String(": note");
            break;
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

// Runs the event loop until the list window's read or save has ended.
void run_until_done(Avrel_list &list)
{
    while (list.is_busy())
        run_events(5);
}

// The heap in use, from the allocators themselves: the general one's arena
// and the large blocks it maps apart, and the small blocks handed out.
double heap_mb()
{
    const struct mallinfo2 info = mallinfo2();
    return double(info.uordblks + info.hblkhd + small_blocks::bytes_in_use()) / (1024.0 * 1024.0);
}

// Prints what the list holds per line, after the chart's first paint.
int run_memory(Windows &windows, double rss_before, double heap_before)
{
    windows.sky.show();
    if (!QTest::qWaitForWindowExposed(&windows.sky))
        std::fprintf(stderr, "the sky window was not shown\n");
    windows.sky.update();
    run_events(1500);
    const double lines = windows.objects.size();
    const double rss = resident_mb() - rss_before;
    const double heap = heap_mb() - heap_before;
    double kept = 0.0;
    const QListWidget *const rows = windows.rows();
    for (int i = 0; i < rows->count(); ++i)
        kept += Avrel_list_row_item::of(rows->item(i)).bytes().size();
    // Taken apart: records, then rows; the rest is mostly the chart's own
    // arrays and the view's layout. The objects list's own buffer is in
    // the rest: the chart's copy of the list shares it, so clear() keeps it.
    double step = heap_mb();
    qDeleteAll(windows.objects);
    windows.objects.clear();
    const double records = step - heap_mb();
    step = heap_mb();
    windows.rows()->clear();
    const double widget = step - heap_mb();
    const double per = 1024.0 * 1024.0 / lines;
    std::printf("%.3f %.3f %.3f %.3f %.3f %.3f\n", rss * per, heap * per, widget * per - kept / lines, kept / lines,
                records * per, (heap - widget - records) * per);
    std::fflush(stdout);
    _exit(0);
}

// One measurement in this fresh process; prints its figures on one line.
int run_child(const QString &kind, const QString &path)
{
    sidereal_time = 30000.0;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return 1;
    const QByteArray bytes = file.readAll();
    file.close();
    Windows windows;
    windows.path = path;
    QListWidget bare;
    QStringList texts;
    const bool baseline = kind == QLatin1String("additems");
    if (baseline) {
        set_up_like(&bare, windows.rows());
        texts = lst_lines_from_bytes(bytes);
    }
    const bool saving = kind.startsWith(QLatin1String("save")) || kind == QLatin1String("write");
    const QString saved = path + QStringLiteral(".saved");
    if (saving) {
        windows.list.read_list_file();
        run_until_done(windows.list);
        // A file to replace, as a save usually does.
        QFile old(saved);
        if (!old.open(QIODevice::WriteOnly) || old.write("# old\n") != 6)
            return 1;
    }
    run_events(200);

    Heartbeat heartbeat;
    double call_start = 0.0;
    double call_end = 0.0;
    double rss_before = 0.0;
    double heap_before = 0.0;
    QEventLoop loop;
    QTimer::singleShot(30, [&] {
        rss_before = resident_mb();
        heap_before = heap_mb();
        call_start = heartbeat.ms();
        if (baseline) {
            bare.addItems(texts);
        } else if (kind == QLatin1String("read_floor")) {
            // The bytes, and where each line ends.
            QFile again(path);
            const QByteArray read = again.open(QIODevice::ReadOnly) ? again.readAll() : QByteArray();
            int lines = 0;
            for (const char *p = read.constData(), *end = p + read.size();
                 (p = static_cast<const char *>(std::memchr(p, '\n', size_t(end - p)))); ++p)
                ++lines;
            if (lines == 0)
                std::fprintf(stderr, "no lines\n");
        } else if (kind == QLatin1String("write")) {
            QFile out(saved);
            if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size())
                std::fprintf(stderr, "cannot write %s\n", qPrintable(saved));
        } else if (kind == QLatin1String("save_floor")) {
            QSaveFile out(saved);
            if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size() || !out.commit())
                std::fprintf(stderr, "cannot save %s\n", qPrintable(saved));
        } else if (kind == QLatin1String("save")) {
            windows.list.start_save(saved);
            run_until_done(windows.list);
        } else {
            windows.list.read_list_file();
            run_until_done(windows.list);
        }
        call_end = heartbeat.ms();
        QTimer::singleShot(kind == QLatin1String("memory") ? 0 : 500, &loop, &QEventLoop::quit);
    });
    loop.exec();
    if (kind == QLatin1String("memory"))
        return run_memory(windows, rss_before, heap_before);
    if (kind == QLatin1String("long_row") || kind == QLatin1String("short_row")) {
        // Shown, scrolled to the long row's end, then resized five times.
        windows.rows()->scrollToItem(windows.rows()->item(1));
        run_events(100);
        for (int step = 1; step <= 5; ++step) {
            windows.list.resize(550 + 40 * step, 500 + 20 * step);
            run_events(100);
        }
        std::printf("%.3f %.3f\n", heartbeat.beyond(call_start, call_end), call_end - call_start);
        std::fflush(stdout);
        // Tearing down a million rows is no part of any figure.
        _exit(0);
    }
    if (kind == QLatin1String("save")) {
        QFile written(saved);
        if (!written.open(QIODevice::ReadOnly) || written.readAll() != bytes) {
            std::fprintf(stderr, "the saved file differs from the one read\n");
            return 1;
        }
    }
    if (kind == QLatin1String("read") || baseline) {
        const int rows = baseline ? bare.count() : windows.rows()->count();
        if (rows != (baseline ? texts.size() : windows.objects.size()) || rows == 0)
            return 1;
    }
    // A call that holds the loop throughout is its own stall.
    const bool one_call = kind != QLatin1String("read") && kind != QLatin1String("save");
    std::printf("%.3f %.3f\n", one_call ? std::max(heartbeat.longest(), call_end - call_start) : heartbeat.longest(),
                call_end - call_start);
    std::fflush(stdout);
    _exit(0);
}

using Child_figures = std::vector<std::vector<double>>;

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
        if (figures->empty())
            figures->resize(size_t(values.size()));
        if (size_t(values.size()) != figures->size())
            return false;
        for (int i = 0; i < values.size(); ++i)
            (*figures)[size_t(i)].push_back(values.at(i).toDouble());
    }
    return true;
}

bool all_met = true;

void print_header()
{
    std::printf("%-52s %10s %10s %10s %7s  %-10s %s\n", "figure (median, range)", "value", "baseline", "floor", "ratio",
                "target", "result");
}

std::string range_of(const std::vector<double> &values)
{
    const auto [low, high] = std::minmax_element(values.begin(), values.end());
    char text[64];
    std::snprintf(text, sizeof text, "%.1f-%.1f", *low, *high);
    return text;
}

// A target of 0 is none; the ratio is against the floor when there is one.
void print_row(const char *what, const std::vector<double> &values, double baseline, double floor, const char *unit,
               double target)
{
    const double value = median(values);
    const double against = floor > 0.0 ? floor : baseline;
    const double ratio = against > 0.0 ? value / against : 0.0;
    const bool met = target <= 0.0 || value <= target;
    all_met = all_met && met;
    char target_text[32] = "";
    if (target > 0.0)
        std::snprintf(target_text, sizeof target_text, "<= %.0f %s", target, unit);
    std::printf("%-52s %7.2f %-2s %7.2f %-2s %7.2f %-2s %6.2fx  %-10s %s  (%s)\n", what, value, unit, baseline, unit,
                floor, unit, ratio, target_text, target > 0.0 ? (met ? "met" : "MISSED") : "",
                range_of(values).c_str());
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
    qputenv("AVREL_TCS_TIMEOUT_MS", "600000");

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Reading, saving and picking in the list window with "
                                                    "100 000 and 10^6 lines, with a table of figures."));
    parser.addHelpOption();
    const QCommandLineOption child_option(QStringLiteral("child"),
                                          QStringLiteral("One measurement of KIND on FILE, in this process."),
                                          QStringLiteral("KIND"));
    // Leaves the generated lists there, for a profiler's runs of one child:
    // list_read_bench --child read FOLDER/lines_100000.lst
    const QCommandLineOption write_option(QStringLiteral("write"),
                                          QStringLiteral("Only write the generated lists into FOLDER."),
                                          QStringLiteral("FOLDER"));
    parser.addOptions({child_option, write_option});
    parser.addPositionalArgument(QStringLiteral("runs"), QStringLiteral("Fresh processes of each read (5)."),
                                 QStringLiteral("[runs | FILE with --child]"));
    parse_tool_options(parser, app.arguments());
    const QStringList positional = parser.positionalArguments();
    if (positional.size() > 1)
        refuse_tool_usage(parser, QStringLiteral("One argument at most."));
    if (parser.isSet(child_option)) {
        if (positional.isEmpty())
            refuse_tool_usage(parser, QStringLiteral("--child needs a FILE."));
        return run_child(parser.value(child_option), positional.first());
    }
    const bool keep = parser.isSet(write_option);
    bool runs_ok = true;
    const int runs = positional.isEmpty() ? 5 : positional.first().toInt(&runs_ok);
    if (!runs_ok || runs < 1)
        refuse_tool_usage(parser, QStringLiteral("runs must be a whole number above 0."));

    QTemporaryDir temporary;
    const QDir folder(keep ? parser.value(write_option) : temporary.path());
    const QString small_path = folder.filePath(QStringLiteral("lines_100000.lst"));
    const QString large_path = folder.filePath(QStringLiteral("lines_1000000.lst"));
    const QString long_path = folder.filePath(QStringLiteral("long_row.lst"));
    const QString short_path = folder.filePath(QStringLiteral("short_row.lst"));
    if (!write_file(small_path, generated_list(100000)) || !write_file(large_path, generated_list(1000000))
        || !write_file(long_path, list_with_row(12 * 1024 * 1024)) || !write_file(short_path, list_with_row(100))) {
        std::fprintf(stderr, "cannot write the lists in %s\n", qPrintable(folder.path()));
        return 1;
    }
    if (keep)
        return 0;

    // Fresh processes, each kind in turn, so that a busy machine slows all
    // alike.
    const QStringList kinds{QStringLiteral("read"), QStringLiteral("additems"), QStringLiteral("read_floor"),
                            QStringLiteral("save"), QStringLiteral("write"),    QStringLiteral("save_floor")};
    std::map<std::string, Child_figures> small, large;
    Child_figures memory, long_row, short_row;
    for (int run = 0; run < runs; ++run) {
        for (const QString &kind : kinds)
            if (!run_children(kind, small_path, 1, &small[kind.toStdString()])
                || !run_children(kind, large_path, 1, &large[kind.toStdString()]))
                return 1;
        if (!run_children(QStringLiteral("memory"), large_path, 1, &memory)
            || !run_children(QStringLiteral("long_row"), long_path, 1, &long_row)
            || !run_children(QStringLiteral("short_row"), short_path, 1, &short_row))
            return 1;
    }

    QFile load(QStringLiteral("/proc/loadavg"));
    const QByteArray load_average = load.open(QIODevice::ReadOnly) ? load.readAll().split(' ').value(0) : "?";
    std::printf("objects list read and saved, every column form of line; %d fresh processes per figure; "
                "load average %s\n",
                runs, load_average.constData());
    std::printf("read: baseline one addItems of the row texts, floor the file's bytes read and their lines found\n");
    std::printf("save: baseline one QFile::write of the same bytes, floor the same bytes through QSaveFile\n");
    print_header();
    const auto stall = [](std::map<std::string, Child_figures> &figures, const char *kind) {
        return median(figures[kind].at(0));
    };
    struct Job_rows
    {
        const char *job, *baseline, *floor;
        double target_small;
    };
    for (const Job_rows &job :
         {Job_rows{"read", "additems", "read_floor", 50.0}, Job_rows{"save", "write", "save_floor", 12.0}}) {
        for (std::map<std::string, Child_figures> *figures : {&small, &large}) {
            const bool is_large = figures == &large;
            const std::string what = std::string("longest stall, ") + job.job
                + (is_large ? " of 1000000 lines" : " of 100000 lines");
            print_row(what.c_str(), (*figures)[job.job].at(0), stall(*figures, job.baseline),
                      stall(*figures, job.floor), "ms", is_large ? 50.0 : job.target_small);
            print_row("  from its start to its end", (*figures)[job.job].at(1), 0.0, 0.0, "ms", 0.0);
        }
    }
    std::printf("memory at 1000000 lines after the chart's first paint, bytes per line\n");
    print_row("resident memory per line", memory.at(0), 0.0, 0.0, "B", 450.0);
    print_row("  heap in use per line", memory.at(1), 0.0, 0.0, "B", 0.0);
    print_row("  list widget: items, without their bytes", memory.at(2), 0.0, 0.0, "B", 0.0);
    print_row("  list widget: the bytes each row keeps (inline)", memory.at(3), 0.0, 0.0, "B", 0.0);
    print_row("  records (Avrel_object) and their texts", memory.at(4), 0.0, 0.0, "B", 0.0);
    print_row("  the rest: the chart's arrays, the objects list, the view", memory.at(5), 0.0, 0.0, "B", 0.0);
    std::printf("12 MB row: baseline the same list with a 100-character row in its place\n");
    print_row("12 MB row: event-loop time beyond the read", long_row.at(0), median(short_row.at(0)), 0.0, "ms", 50.0);
    return all_met ? 0 : 2;
}
