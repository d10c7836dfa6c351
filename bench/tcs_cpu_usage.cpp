// CPU load of the client while it follows a slewing telescope: the main
// window, built and driven as an observer would (user chosen, password
// typed, Set and Send-and-Slew pressed), against a simulator in another
// process (AVREL_TCS_HOST). Prints the client's CPU seconds over wall
// seconds; the target is at most 0.01 (the program runs all night).
//
// Usage: tcs_cpu_usage [seconds]   (default 60; run through tcs_cpu_usage.sh)

#include "app/avrel_obj_list.h"

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>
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

template <typename T>
T *child(QWidget *window, const char *name)
{
    T *found = window->findChild<T *>(QLatin1String(name));
    if (!found)
        qFatal("no widget %s", name);
    return found;
}

bool wait_for(const std::function<bool()> &done, int ms)
{
    return QTest::qWaitFor(done, ms);
}

} // namespace

int main(int argc, char *argv[])
{
    // The client writes its log lines to standard output; the table goes
    // to the real one alone.
    std::FILE *table = fdopen(dup(1), "w");
    const int null_device = open("/dev/null", O_WRONLY);
    dup2(null_device, 1);
    close(null_device);

    QApplication app(argc, argv);
    const double seconds = argc > 1 ? QString::fromLocal8Bit(argv[1]).toDouble() : 60.0;
    if (qEnvironmentVariable("AVREL_TCS_HOST").isEmpty()) {
        std::fprintf(stderr, "AVREL_TCS_HOST must name the simulator (see tcs_cpu_usage.sh)\n");
        return 1;
    }

    Avrel_Obj_List window;
    window.show();
    auto *users = child<QComboBox>(&window, "avrel_user_cb");
    if (!wait_for([users] { return users->count() > 0; }, 10000)) {
        std::fprintf(stderr, "no users list from the simulator\n");
        return 1;
    }
    const int observer = users->findText(QStringLiteral("observer"), Qt::MatchStartsWith);
    users->setCurrentIndex(observer);
    QTest::keyClicks(child<QLineEdit>(&window, "avrel_passwd_edt"), QStringLiteral("nebula42"));
    QTest::mouseClick(child<QPushButton>(&window, "avrel_passwd_set_btn"), Qt::LeftButton);
    auto *slew = child<QPushButton>(&window, "avrel_slew_btn");
    if (!wait_for([slew] { return slew->isEnabled(); }, 10000)) {
        std::fprintf(stderr, "the observer was not granted slewing\n");
        return 1;
    }

    // Far from the park position at the pole, so that a slow slew lasts.
    child<QLineEdit>(&window, "avrel_obj_edt")->setText(QStringLiteral("Bench target"));
    child<QLineEdit>(&window, "avrel_decl_edt")->setText(QStringLiteral("-10:00:00"));
    child<QLineEdit>(&window, "avrel_ra_edt")->setText(QStringLiteral("00:00:00"));
    QTest::mouseClick(slew, Qt::LeftButton);
    auto *state = child<QLabel>(&window, "avrel_state_lab");
    if (!wait_for([state] { return state->text().startsWith(QLatin1String("Slew")); }, 10000)) {
        std::fprintf(stderr, "the telescope did not start slewing: %s\n", qPrintable(state->text()));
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
        if (state->text().startsWith(QLatin1String("Slew")))
            ++slewing_samples;
    }
    const double cpu = cpu_seconds() - cpu_start;
    const double wall_s = static_cast<double>(wall.elapsed()) / 1000.0;
    const double ratio = cpu / wall_s;
    const double target = 0.01;

    std::fprintf(table, "   %-28s %10s %10s %10s %8s\n", "case", "cpu s", "wall s", "cpu/wall", "target");
    std::fprintf(table, "   %-28s %10.3f %10.1f %10.4f %8.2f %s\n", "slewing, 1 s polls", cpu, wall_s, ratio, target,
                ratio <= target ? "ok" : "MISSED");
    std::fprintf(table, "   slewing during %d of %d one-second samples\n", slewing_samples, samples);
    std::fflush(table);
    return ratio <= target ? 0 : 2;
}
