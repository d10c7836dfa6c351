// Reading a 100 000-line .lst file into the list window, against the bare
// cost of appending the same texts to a QListWidget; memory growth of the
// read; saving the rows; a chart pick over the same entries. Prints one
// table; not run by ctest.

#include "list/avrel_list.h"
#include "list/lst_format.h"
#include "objects/avrel_object.h"
#include "objects/sidereal_time.h"
#include "sky/avrel_sky.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QListWidget>
#include <QRandomGenerator>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>
#include <cstdio>
#include <vector>

#include <unistd.h>

namespace {

const int line_count = 100000;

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
QByteArray generated_list()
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

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

double best(const std::vector<double> &values)
{
    return *std::min_element(values.begin(), values.end());
}

double resident_mb()
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return 0.0;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.value(1).toDouble() * double(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

double elapsed_ms(const QElapsedTimer &clock)
{
    return clock.nsecsElapsed() / 1e6;
}

bool all_met = true;

// The target applies to the median; the best round shows the cost on an
// idle machine.
void print_row(const char *what, double value, double best_value, const char *unit, double target,
               const char *target_text)
{
    const bool met = target <= 0.0 || value <= target;
    all_met = all_met && met;
    std::printf("%-46s %10.2f %10.2f %-3s %14s %s\n", what, value, best_value, unit, target_text,
                target <= 0.0 ? "" : (met ? "met" : "MISSED"));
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

    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("generated.lst"));
    const QByteArray bytes = generated_list();
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
            return 1;
        }
    }
    const QStringList texts = lst_lines_from_bytes(bytes);

    sidereal_time = 30000.0;
    Avrel_object telescope;
    telescope.no_coords = false;
    Avrel_objects objects;
    Avrel_sky sky(nullptr, &objects, &telescope);
    Avrel_list list(nullptr, &objects);
    list.set_sky_window(&sky);
    sky.set_list_window(&list);
    list.set_open_file_asker([&](QWidget *, const QString &, const QString &, const QString &) { return path; });
    auto *list_rows = list.findChild<QListWidget *>(QStringLiteral("avrel_obj_lst"));

    // Memory first, on a fresh heap.
    const double before_mb = resident_mb();
    list.read_list_file();
    const double growth_mb = resident_mb() - before_mb;
    if (list_rows->count() != line_count || objects.size() != line_count) {
        std::fprintf(stderr, "read %d rows and %d entries\n", list_rows->count(), int(objects.size()));
        return 1;
    }

    // Rounds of the read and of the baseline alternate, so that a busy
    // machine slows both alike.
    std::vector<double> read_times;
    std::vector<double> base_times;
    for (int round = 0; round < 11; ++round) {
        list.clear_list();
        QElapsedTimer clock;
        clock.start();
        list.read_list_file();
        read_times.push_back(elapsed_ms(clock));

        QListWidget bare;
        clock.restart();
        for (const QString &text : texts)
            bare.addItem(text);
        base_times.push_back(elapsed_ms(clock));
    }

    std::vector<double> save_times;
    const QString saved = folder.filePath(QStringLiteral("saved.lst"));
    for (int round = 0; round < 7; ++round) {
        QElapsedTimer clock;
        clock.start();
        if (!list.write_list_file(saved))
            return 1;
        save_times.push_back(elapsed_ms(clock));
    }
    QFile saved_file(saved);
    if (!saved_file.open(QIODevice::ReadOnly) || saved_file.readAll() != bytes) {
        std::fprintf(stderr, "the saved file differs from the one read\n");
        return 1;
    }

    // A pick: the chart stores the positions when it paints.
    sky.resize(550, 550);
    QImage image(550, 550, QImage::Format_ARGB32_Premultiplied);
    sky.render(&image);
    int target = -1;
    for (int i = objects.size() - 1; i >= 0 && target < 0; --i)
        if (!objects.at(i)->no_coords && objects.at(i)->screen_x > 0 && objects.at(i)->screen_y > 0)
            target = i;
    std::vector<double> pick_times;
    if (target >= 0) {
        const QPoint at(objects.at(target)->screen_x, objects.at(target)->screen_y);
        for (int round = 0; round < 21; ++round) {
            QElapsedTimer clock;
            clock.start();
            QTest::mouseClick(&sky, Qt::LeftButton, {}, at);
            pick_times.push_back(elapsed_ms(clock));
        }
    }

    const double base = median(base_times);
    const double read = median(read_times);
    std::vector<double> ratios;
    for (size_t i = 0; i < read_times.size(); ++i)
        ratios.push_back(read_times[i] / base_times[i]);
    std::printf("objects list, %d lines of every column form (11 rounds; 21 for the pick)\n", line_count);
    std::printf("%-46s %10s %10s %-3s %14s %s\n", "measure", "median", "best", "", "target", "result");
    print_row("append the texts to a QListWidget (baseline)", base, best(base_times), "ms", 0.0, "");
    print_row("read the file into the list window", read, best(read_times), "ms", 3.0 * base,
              qPrintable(QStringLiteral("<= %1 ms").arg(3.0 * base, 0, 'f', 1)));
    print_row("  read / baseline, same round", median(ratios), best(ratios), "x", 3.0, "<= 3");
    print_row("resident memory growth of the first read", growth_mb, growth_mb, "MB", 80.0, "<= 80 MB");
    print_row("save the rows (write_list_file)", median(save_times), best(save_times), "ms", 200.0,
              "<= 200 ms");
    if (target >= 0)
        print_row("chart pick (Avrel_sky mouse press and release)", median(pick_times), best(pick_times),
                  "ms", 5.0, "<= 5 ms");
    else
        std::printf("chart pick: no entry on the chart\n");
    list.clear_list();
    return all_met ? 0 : 2;
}
