// SPDX-License-Identifier: GPL-3.0-or-later
// night_rehearsal: plays an observer's night through the real main window
// against the simulator on an accelerated clock, switches faults on and off
// while it runs, and writes what an observer would have felt to
// DIR/report.json, DIR/report.md and DIR/timeline.png.
//
// It drives the windows by their object names as a person would: the
// plan's rows are double-clicked, Send and Slew, Stop and Get offsets are
// clicked, and every warning box is closed two seconds after it opened.

#include "app/avrel_obj_list.h"
#include "avrel_config.h"
#include "avrel_tcs_sim.h"
#include "common/named_child.h"
#include "list/avrel_list.h"
#include "list/lst_line.h"
#include "objects/coordinate_text.h"
#include "objects/horizontal.h"
#include "objects/target_altitude.h"
#include "process_memory.h"
#include "rehearsal_plan.h"
#include "rehearsal_report.h"
#include "rehearsal_timeline.h"
#include "sim_coordinates.h"
#include "sim_faults.h"
#include "sky/horizon_reply.h"
#include "tcs/tcs_settings.h"
#include "tool_options.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QCommandLineParser>
#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonDocument>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QStatusBar>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>
#ifdef Q_OS_LINUX
#include <malloc.h> // mallopt
#endif

namespace {

struct Options
{
    QString list;
    double hours = 12.0;
    double time_scale = 60.0;
    double dwell_min = 3.0;
    QString faults = QStringLiteral("every:90");
    quint32 seed = 1;
    QString report_dir;
    QDateTime utc;
    QString user = QStringLiteral("observer");
    QString password; // the simulator's, from its users file
    double slew_speed = 3.0;
};

// The tool's own messages go to the terminal it was started from; the
// client's console lines go to files in the report folder.
std::FILE *tool_out = stderr;

// Flushed line by line, so that the terminal shows the state of a run that takes many minutes.
void say(const QString &text)
{
    std::fprintf(tool_out, "%s\n", text.toUtf8().constData());
    std::fflush(tool_out);
}

// Resident memory in MB: all of it, and its anonymous (heap, stacks) and
// file-backed (libraries, fonts) parts. With trim, the allocator first
// hands back what it keeps free, so that the figure shows the memory in
// use, not the allocator's slack: the start and end of the night and of
// each fault are compared so.
struct Resident_memory
{
    double all_mb = 0.0;
    double anon_mb = 0.0;
    double file_mb = 0.0;
};

Resident_memory resident_memory(bool trim = false)
{
    if (trim)
        release_free_heap();
    Resident_memory memory;
    memory.all_mb = double(resident_bytes()) / (1024.0 * 1024.0);
#ifdef Q_OS_LINUX
    // Linux tells the two kinds apart; elsewhere only the whole is known.
    memory.anon_mb = double(process_status_bytes(QStringLiteral("self"), "RssAnon")) / (1024.0 * 1024.0);
    memory.file_mb = double(process_status_bytes(QStringLiteral("self"), "RssFile")) / (1024.0 * 1024.0);
#endif
    return memory;
}

// Angle in degrees between two places given in seconds of time and
// arcseconds.
double angular_distance(double ra1, double dec1, double ra2, double dec2)
{
    const double d1 = dec1 * site::arcsec_to_radian;
    const double d2 = dec2 * site::arcsec_to_radian;
    // One second of time is 15 arcseconds: 240 s of right ascension are 3600 arcseconds, one
    // degree. A difference across 0 h needs no care, as the cosine repeats after a full turn.
    const double dra = (ra1 - ra2) * 15.0 * site::arcsec_to_radian;
    const double c = std::sin(d1) * std::sin(d2) + std::cos(d1) * std::cos(d2) * std::cos(dra);
    // For two equal places rounding can put the cosine just above 1, and acos would then give NaN.
    return std::acos(std::clamp(c, -1.0, 1.0)) * 180.0 / site::pi;
}

// A file that cannot be opened gives a default reply instead of an error.
Avrel_horizon_reply read_profile(const QString &name)
{
    QFile file(Avrel_tcs_sim::default_data_dir() + QLatin1Char('/') + name);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return parse_horizon_reply(file.readAll());
}

class Night
{
public:
    explicit Night(const Options &options) : opt(options) { }
    int run();

private:
    struct Fault_run
    {
        Avrel_planned_fault plan;
        bool started = false;
        bool ended = false;
        double started_at = -1.0;
        double ended_at = -1.0;
        double recovered_at = -1.0;
        Resident_memory before;
        Resident_memory after;
    };

    double now() const { return static_cast<double>(clock.nsecsElapsed()) / 1e9; }
    double night_wall() const { return opt.hours * 3600.0 / opt.time_scale; }
    double sim_hour(double wall_s) const { return wall_s * opt.time_scale / 3600.0; }
    bool night_over() const { return now() >= night_wall(); }
    bool fault_active_or_recovering() const;
    bool wait_until(const std::function<bool()> &done, double seconds);
    void error(const QString &text);
    void monitor();
    void heartbeat();
    void close_boxes();
    void switch_faults();
    void follow_requests();
    // Clicks a button as a person would: not while a warning box is open
    // (it is modal), and only once the button is enabled. False when it
    // stayed greyed for seconds.
    bool press(QAbstractButton *button, double seconds);
    bool log_in();
    bool load_plan();
    void observe(int row);
    void finish();
    template <typename T>
    T *child(const char *name);

    Options opt;
    Avrel_tcs_sim sim;
    Avrel_Obj_List *window = nullptr;
    Avrel_list *list_window = nullptr;
    QListWidget *rows = nullptr;
    QLabel *state_label = nullptr;
    QElapsedTimer clock;
    Avrel_rehearsal_report report;
    QList<Fault_run> faults;
    // When each state request was noticed, in rising order. Poll intervals, recoveries and the
    // longest gap are all worked out from this list.
    QVector<double> state_requests;
    // The index of the first entry of the simulator's log that has not been looked at yet.
    int log_seen = 0;
    double polling_start = -1.0;
    double last_failed_read = -1.0;
    double last_heartbeat = 0.0;
    double stall_minute_worst = 0.0;
    int stall_minute = 0;
    double last_sample = -1.0;
    int slews = 0;
    // When each open box was first seen. Only the address is used as a key, so an entry has to go
    // once its box is closed.
    QHash<QMessageBox *, double> boxes_seen;
    QStringList box_texts;
    Avrel_horizon_reply direct_profile = read_profile(QStringLiteral("horizon_direct.txt"));
    Avrel_horizon_reply reverse_profile = read_profile(QStringLiteral("horizon_reverse.txt"));
    Avrel_timeline_data timeline;
};

template <typename T>
T *Night::child(const char *name)
{
    T *found = named_child<T>(window, name);
    if (!found)
        qFatal("no widget %s in the main window", name);
    return found;
}

// Besides the message this adds to report.errors, and one entry there is enough for run() to
// return 2.
void Night::error(const QString &text)
{
    const QString line = QStringLiteral("%1 s: ").arg(now(), 0, 'f', 1) + text;
    report.errors.append(line);
    say(QStringLiteral("error at ") + line);
}

// Returns as soon as the condition holds, or false after the given wall-clock seconds. Events are
// processed all the while.
bool Night::wait_until(const std::function<bool()> &done, double seconds)
{
    return QTest::qWaitFor(done, static_cast<int>(seconds * 1000.0));
}

bool Night::fault_active_or_recovering() const
{
    // A request caught by a fault may fail up to the timeout after it.
    const double t = now();
    static const double settings_timeout_s = read_tcs_settings().timeout_ms / 1000.0;
    const double timeout_s = settings_timeout_s;
    return std::any_of(faults.begin(), faults.end(), [t, timeout_s](const Fault_run &fault) {
        return fault.started && (fault.recovered_at < 0.0 || (fault.ended && t <= fault.ended_at + timeout_s + 2.0));
    });
}

void Night::heartbeat()
{
    const double t = now();
    // The timer is due every millisecond, so a longer gap between two calls is time in which the
    // event loop was held up and the window could not react.
    const double gap_ms = (t - last_heartbeat) * 1000.0;
    last_heartbeat = t;
    report.max_stall_ms = std::max(report.max_stall_ms, gap_ms);
    const int minute = static_cast<int>(sim_hour(t) * 60.0);
    // A new simulated minute, one wall-clock second at a scale of 60. The worst gap of the minute
    // before is stored first, so the present gap counts for the new one. Minutes that a long stall
    // skipped get no point.
    if (minute != stall_minute) {
        timeline.worst_stall_ms.append({stall_minute / 60.0, stall_minute_worst});
        stall_minute = minute;
        stall_minute_worst = 0.0;
    }
    stall_minute_worst = std::max(stall_minute_worst, gap_ms);
}

void Night::switch_faults()
{
    const double t = now();
    for (Fault_run &fault : faults) {
        if (!fault.started && t >= fault.plan.start) {
            QList<Avrel_sim_endpoint> endpoints;
            Avrel_sim_fault settings;
            QString parse_error;
            if (!parse_sim_fault_option(fault.plan.option, &endpoints, &settings, &parse_error)) {
                error(QStringLiteral("fault %1 not understood: %2").arg(fault.plan.option, parse_error));
                fault.started = fault.ended = true;
                fault.recovered_at = t;
                continue;
            }
            fault.before = resident_memory(true);
            for (Avrel_sim_endpoint endpoint : endpoints)
                sim.set_fault(endpoint, settings);
            fault.started = true;
            fault.started_at = t;
            ++report.faults_injected;
            say(QStringLiteral("%1 s: fault %2 on").arg(t, 0, 'f', 1).arg(fault.plan.option));
        }
        if (fault.started && !fault.ended && t >= fault.plan.end()) {
            QList<Avrel_sim_endpoint> endpoints;
            Avrel_sim_fault settings;
            QString parse_error;
            parse_sim_fault_option(fault.plan.option, &endpoints, &settings, &parse_error);
            for (Avrel_sim_endpoint endpoint : endpoints)
                sim.set_fault(endpoint, Avrel_sim_fault{});
            fault.ended = true;
            fault.ended_at = t;
            timeline.faults.append({sim_hour(fault.started_at), sim_hour(t), fault.plan.option});
        }
    }
}

void Night::follow_requests()
{
    const double t = now();
    const QList<Avrel_sim_request> log = sim.request_log();
    for (; log_seen < log.size(); ++log_seen) {
        if (!log.at(log_seen).path.endsWith("atcs_get.cgi"))
            continue;
        if (!state_requests.isEmpty())
            timeline.poll_intervals.append({sim_hour(t), t - state_requests.last()});
        state_requests.append(t);
    }
    // A failed read shows "Unknown"; a valid one the telescope's mode.
    const bool valid_shown = state_label->text() != QLatin1String("Unknown");
    if (!valid_shown)
        last_failed_read = t;
    for (Fault_run &fault : faults) {
        if (!fault.ended || fault.recovered_at >= 0.0 || !valid_shown)
            continue;
        const double after = std::max(fault.ended_at, last_failed_read);
        const bool asked_since = !state_requests.isEmpty() && state_requests.last() > after;
        if (asked_since) {
            fault.recovered_at = t;
            fault.after = resident_memory(true);
            ++report.recoveries;
            report.max_recovery_s = std::max(report.max_recovery_s, t - fault.ended_at);
        }
    }
}

void Night::close_boxes()
{
    const double t = now();
    int open = 0;
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        auto *box = qobject_cast<QMessageBox *>(widget);
        if (!box || !box->isVisible())
            continue;
        // The client asks before a slew below the horizon, judged by the
        // sidereal time of its last state reply, which the simulator's fast
        // clock leaves behind; the night chose the target above the horizon
        // by the simulator's own clock, so it goes on. That question is the
        // only box that asks: the warnings have an OK alone.
        if (box->icon() == QMessageBox::Question && box->button(QMessageBox::Yes)) {
            box_texts.append(box->windowTitle() + QLatin1Char('\n') + box->text());
            box->button(QMessageBox::Yes)->click();
            continue;
        }
        ++open;
        if (!boxes_seen.contains(box)) {
            boxes_seen.insert(box, t);
            box_texts.append(box->windowTitle() + QLatin1Char('\n') + box->text());
            if (!fault_active_or_recovering())
                error(QStringLiteral("a box outside any fault: ") + box->text().left(200));
        } else if (t - boxes_seen.value(box) >= 2.0) {
            boxes_seen.remove(box);
            if (QAbstractButton *button = box->defaultButton())
                button->click();
            else
                box->reject();
        }
    }
    report.boxes_open_max = std::max(report.boxes_open_max, open);
}

void Night::monitor()
{
    switch_faults();
    follow_requests();
    close_boxes();
    const double t = now();
    if (last_sample < 0.0 || t - last_sample >= 1.0) {
        last_sample = t;
        const double rss = resident_memory().all_mb;
        report.rss_max_mb = std::max(report.rss_max_mb, rss);
        timeline.rss_mb.append({sim_hour(t), rss});
        timeline.modes.append({sim_hour(t), QString::fromLatin1(sim.telescope().mode_text())});
    }
}

bool Night::press(QAbstractButton *button, double seconds)
{
    // An open box is closed by close_boxes() from the timer while this waits, so a box alone does
    // not use up the time unless others keep following.
    if (!wait_until([button] { return !QApplication::activeModalWidget() && button->isEnabled(); }, seconds))
        return false;
    QTest::mouseClick(button, Qt::LeftButton);
    return true;
}

bool Night::log_in()
{
    auto *users = child<QComboBox>("avrel_user_cb");
    if (!wait_until([users] { return users->count() > 0; }, 20.0)) {
        error(QStringLiteral("no users list from the simulator"));
        return false;
    }
    // The entry only has to start with the user's name, so it may carry more text behind it.
    users->setCurrentIndex(users->findText(opt.user, Qt::MatchStartsWith));
    QTest::keyClicks(child<QLineEdit>("avrel_passwd_edt"), opt.password);
    press(child<QPushButton>("avrel_passwd_set_btn"), 5.0);
    // Gaps between state requests are judged from here on, since the client has just been given
    // its password.
    polling_start = now();
    auto *slew = child<QPushButton>("avrel_slew_btn");
    // The slew button doubles as the sign that the login worked and that the user's level allows
    // slewing.
    if (!wait_until([slew] { return slew->isEnabled(); }, 30.0)) {
        error(QStringLiteral("%1 was not granted slewing").arg(opt.user));
        return false;
    }
    return true;
}

bool Night::load_plan()
{
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (auto *found = qobject_cast<Avrel_list *>(widget))
            list_window = found;
    }
    if (!list_window)
        return false;
    rows = list_window->findChild<QListWidget *>(QStringLiteral("avrel_obj_lst"));
    const QString plan = QFileInfo(opt.list).absoluteFilePath();
    list_window->set_open_file_asker(
        [plan](QWidget *, const QString &, const QString &, const QString &) { return plan; });
    child<QAction>("actionRead_and_Add_list")->trigger();
    return rows && wait_until([this] { return rows->count() > 0 && !list_window->is_busy(); }, 10.0);
}

// One target: hand it to the form, skip it below the horizon, slew, and
// either stop during the slew (every third) or wait for tracking and dwell.
void Night::observe(int row)
{
    QListWidgetItem *item = rows->item(row);
    if (!starts_like_object_line(item->text()))
        return;
    wait_until([] { return !QApplication::activeModalWidget(); }, 30.0);
    rows->scrollToItem(item);
    const QPoint centre = rows->visualItemRect(item).center();
    QTest::mouseClick(rows->viewport(), Qt::LeftButton, {}, centre);
    QTest::mouseDClick(rows->viewport(), Qt::LeftButton, {}, centre);
    const QString name = child<QLineEdit>("avrel_obj_edt")->text();
    const double ra = ra_from_text(child<QLineEdit>("avrel_ra_edt")->text());
    const double dec = dec_from_text(child<QLineEdit>("avrel_decl_edt")->text());

    // Judged on the simulator's clock, with a margin for the slew and the
    // dwell; the lower of the two sides' profiles counts.
    const Avrel_telescope_state telescope = sim.telescope();
    const Avrel_target_altitude place = target_altitude(ra, dec, telescope.lst_hours * 3600.0);
    const double limit = std::min(horizon_zenith_at(direct_profile.points, direct_profile.count, place.azimuth),
                                  horizon_zenith_at(reverse_profile.points, reverse_profile.count, place.azimuth));
    if (place.zenith_distance > limit - 3.0)
        return;

    ++report.targets_tried;
    say(QStringLiteral("%1 s: %2, Z %3 deg (horizon %4 deg)")
            .arg(now(), 0, 'f', 1)
            .arg(name)
            .arg(place.zenith_distance, 0, 'f', 1)
            .arg(limit, 0, 'f', 1));
    // A step that fails while a fault is on or was on when the target was
    // chosen is the fault's doing, not the client's.
    const bool fault_before = fault_active_or_recovering();
    const auto excused = [this, fault_before] { return fault_before || fault_active_or_recovering(); };
    // Only a slew that has a way to go can be stopped during it.
    const Avrel_telescope_state before = sim.telescope();
    const double away = angular_distance(before.ra_hours * 3600.0, before.dec_deg * 3600.0, ra, dec);
    if (!press(child<QPushButton>("avrel_slew_btn"), 90.0)) {
        if (!excused())
            error(QStringLiteral("Send and Slew stayed greyed for %1").arg(name));
        return;
    }
    // The TCS has taken the slew once it names the target; it may refuse
    // one (a target that has set meanwhile), which the status bar shows.
    const bool taken = wait_until([this, &name] { return sim.telescope().target.name == name; }, 30.0);
    if (!taken) {
        const QString message = window->statusBar()->currentMessage();
        if (message.contains(QLatin1String("refused")))
            say(QStringLiteral("%1 s: %2 refused: %3").arg(now(), 0, 'f', 1).arg(name, message));
        else if (!excused())
            error(
                QStringLiteral("the slew to %1 was not taken within 30 s; the telescope is %2 toward %3, the "
                               "status bar says \"%4\"")
                    .arg(name, QString::fromLatin1(sim.telescope().mode_text()), sim.telescope().target.name, message));
        return;
    }
    // A slew of some way can be caught while it is under way.
    const bool long_slew = away >= 20.0;
    if (long_slew)
        ++slews;

    if (long_slew && slews % 3 == 0) {
        const bool slewing = wait_until([this] { return sim.telescope().mode == Avrel_tel_mode::slewing; }, 10.0);
        if (!slewing) {
            if (!excused())
                error(QStringLiteral("the telescope did not start slewing to %1").arg(name));
            return;
        }
        QTest::qWait(1000);
        // A failed read greys Stop until the next valid one: an observer
        // cannot press it then, and neither does the rehearsal.
        if (!press(child<QPushButton>("avrel_stop_btn"), 5.0)) {
            if (!excused())
                error(QStringLiteral("Stop stayed greyed during the slew to %1").arg(name));
            return;
        }
        ++report.stops_pressed;
        if (wait_until([this] { return sim.telescope().mode == Avrel_tel_mode::stopped; }, 5.0))
            ++report.stops_obeyed;
        else
            error(QStringLiteral("Stop during the slew to %1 not obeyed within 5 s").arg(name));
        // Its answer comes before the next command goes out.
        wait_until([this] { return window->statusBar()->currentMessage().startsWith(QLatin1String("Stop")); }, 5.0);
        return;
    }

    // Tracking as the TCS says and as the window shows it; a target that
    // sets meanwhile stops the telescope at the limit instead.
    auto tracking_here = [this, &name] {
        const Avrel_telescope_state state = sim.telescope();
        return state.target.name == name && state.mode == Avrel_tel_mode::tracking
            && state_label->text() == QLatin1String("Tracking");
    };
    const bool tracking = wait_until(
        [this, &tracking_here] {
            return tracking_here() || sim.telescope().mode == Avrel_tel_mode::stopped || night_over();
        },
        240.0);
    if (!tracking || !tracking_here()) {
        const Avrel_telescope_state now_state = sim.telescope();
        if (now_state.mode == Avrel_tel_mode::stopped && !night_over())
            say(QStringLiteral("%1 s: %2 not tracked, the telescope stopped").arg(now(), 0, 'f', 1).arg(name));
        else if (!night_over() && !excused())
            error(QStringLiteral("%1 not tracked: the telescope is %2 toward %3, the client shows %4, "
                                 "its status bar says \"%5\"")
                      .arg(name, QString::fromLatin1(now_state.mode_text()), now_state.target.name, state_label->text(),
                           window->statusBar()->currentMessage()));
        return;
    }
    ++report.targets_tracked;
    const double dwell_wall = opt.dwell_min * 60.0 / opt.time_scale;
    QTest::qWait(static_cast<int>(dwell_wall * 500.0));
    press(child<QPushButton>("avrel_get_offset_btn"), 1.0);
    const double dwell_end = now() + dwell_wall / 2.0;
    wait_until([this, dwell_end] { return now() >= dwell_end || night_over(); }, dwell_wall + 1.0);
}

void Night::finish()
{
    report.wall_s = now();
    const Resident_memory end = resident_memory(true);
    report.rss_end_mb = end.all_mb;
    report.rss_anon_end_mb = end.anon_mb;
    report.rss_file_end_mb = end.file_mb;
    report.rss_max_mb = std::max(report.rss_max_mb, report.rss_end_mb);
    QList<Avrel_time_span> excluded;
    for (const Fault_run &fault : faults) {
        if (!fault.started)
            continue;
        excluded.append({fault.started_at, fault.recovered_at >= 0.0 ? fault.recovered_at : report.wall_s});
        Avrel_rehearsal_report::Fault record;
        record.what = fault.plan.option;
        record.start_s = fault.started_at;
        record.end_s = fault.ended_at;
        record.recovered_s = fault.recovered_at;
        record.anon_before_mb = fault.before.anon_mb;
        record.file_before_mb = fault.before.file_mb;
        // One that never recovered is judged at the night's end.
        record.anon_after_mb = fault.recovered_at >= 0.0 ? fault.after.anon_mb : end.anon_mb;
        record.file_after_mb = fault.recovered_at >= 0.0 ? fault.after.file_mb : end.file_mb;
        record.state_requests_during = static_cast<int>(
            std::count_if(state_requests.begin(), state_requests.end(), [&fault](double t) {
                return t >= fault.started_at && (fault.ended_at < 0.0 || t < fault.ended_at);
            }));
        report.faults.append(record);
        if (fault.recovered_at < 0.0)
            error(QStringLiteral("fault %1 from %2 s never recovered")
                      .arg(fault.plan.option)
                      .arg(fault.started_at, 0, 'f', 1));
    }
    report.max_poll_gap_s = longest_poll_gap(state_requests, polling_start, report.wall_s, excluded);
}

int Night::run()
{
    const QDir dir(opt.report_dir);
    QDir().mkpath(dir.absolutePath());
    qputenv("XDG_DATA_HOME", dir.absoluteFilePath(QStringLiteral("data")).toLocal8Bit());
    qputenv("AVREL_DATA_DIR", dir.absoluteFilePath(QStringLiteral("data/avrel_obj_list")).toLocal8Bit());

    sim.set_utc(opt.utc);
    sim.set_time_scale(opt.time_scale);
    sim.set_slew_speed(opt.slew_speed);
    if (!sim.start(0)) {
        say(QStringLiteral("the simulator did not start: ") + sim.error());
        return 1;
    }
    qputenv("AVREL_TCS_HOST", sim.host().toLatin1());
    for (const Avrel_sim_user &account : sim.users()) {
        if (account.name == opt.user.toUtf8())
            opt.password = QString::fromUtf8(account.password);
    }
    if (opt.password.isEmpty()) {
        say(QStringLiteral("the simulator has no account ") + opt.user);
        return 1;
    }

    QString plan_error;
    for (const Avrel_planned_fault &planned : fault_plan_from_option(opt.faults, night_wall(), opt.seed, &plan_error)) {
        Fault_run run;
        run.plan = planned;
        faults.append(run);
    }
    if (!plan_error.isEmpty()) {
        say(plan_error);
        return 1;
    }

    clock.start();
    QTimer beat;
    beat.setTimerType(Qt::PreciseTimer);
    QObject::connect(&beat, &QTimer::timeout, [this] { heartbeat(); });
    beat.start(1);
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [this] { monitor(); });
    watch.start(50);

    window = new Avrel_Obj_List;
    window->show();
    state_label = child<QLabel>("avrel_state_lab");
    if (!log_in() || !load_plan()) {
        error(QStringLiteral("could not start the night"));
    } else {
        // A settled window: its memory is measured from here.
        QTest::qWait(1000);
        const Resident_memory start = resident_memory(true);
        report.rss_start_mb = start.all_mb;
        report.rss_anon_start_mb = start.anon_mb;
        report.rss_file_start_mb = start.file_mb;
        report.max_stall_ms = 0.0;
        stall_minute_worst = 0.0;
        while (!night_over()) {
            const int tried = report.targets_tried;
            for (int row = 0; row < rows->count() && !night_over(); ++row)
                observe(row);
            // Nothing above the horizon: wait for the sky to turn.
            if (report.targets_tried == tried)
                wait_until([this] { return night_over(); }, 10.0);
        }
    }
    finish();
    beat.stop();
    watch.stop();

    report.hours = opt.hours;
    report.time_scale = opt.time_scale;
    delete window;
    window = nullptr;
    // The list and sky windows too, so that a heap profiler's list of what
    // was never freed shows what the night left, not the windows.
    while (!QApplication::topLevelWidgets().isEmpty())
        delete QApplication::topLevelWidgets().first();
    sim.stop();
    std::fflush(stdout);
    std::fflush(stderr);

    // Every console line, box and log file the client wrote.
    QByteArray said = box_texts.join(QLatin1Char('\n')).toUtf8();
    for (const QString &name : {QStringLiteral("stdout.txt"), QStringLiteral("stderr.txt")}) {
        QFile file(dir.absoluteFilePath(name));
        if (file.open(QIODevice::ReadOnly))
            said += file.readAll();
    }
    QDirIterator logs(dir.absoluteFilePath(QStringLiteral("data")), QDir::Files, QDirIterator::Subdirectories);
    while (logs.hasNext()) {
        QFile file(logs.next());
        if (file.open(QIODevice::ReadOnly))
            said += file.readAll();
    }
    report.password_leaks = count_occurrences(said, opt.password.toUtf8());

    timeline.hours = opt.hours;
    draw_timeline(timeline).save(dir.absoluteFilePath(QStringLiteral("timeline.png")));
    QFile json(dir.absoluteFilePath(QStringLiteral("report.json")));
    QFile markdown(dir.absoluteFilePath(QStringLiteral("report.md")));
    if (!json.open(QIODevice::WriteOnly) || !markdown.open(QIODevice::WriteOnly)) {
        say(QStringLiteral("cannot write the report in ") + dir.absolutePath());
        return 1;
    }
    json.write(QJsonDocument(report.to_json()).toJson());
    markdown.write(report.to_markdown().toUtf8());
    say(report.to_markdown());
    return report.errors.isEmpty() ? 0 : 2;
}

bool parse_options(const QStringList &arguments, Options *options, QString *error)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Plays an observing night through the real main window against the TCS simulator."));
    parser.addHelpOption();
    const QCommandLineOption list({QStringLiteral("list")}, QStringLiteral("The night's plan, a .lst file."),
                                  QStringLiteral("FILE"));
    const QCommandLineOption hours({QStringLiteral("hours")}, QStringLiteral("Simulated night length (12)."),
                                   QStringLiteral("H"), QStringLiteral("12"));
    const QCommandLineOption scale({QStringLiteral("time-scale")},
                                   QStringLiteral("Simulated seconds per wall-clock second (60)."), QStringLiteral("S"),
                                   QStringLiteral("60"));
    const QCommandLineOption dwell({QStringLiteral("dwell")},
                                   QStringLiteral("Simulated minutes tracked per target (3)."), QStringLiteral("MIN"),
                                   QStringLiteral("3"));
    const QCommandLineOption faults({QStringLiteral("faults")},
                                    QStringLiteral("every:W (one 20 s fault every W wall-clock seconds, "
                                                   "default every:90), schedule:FILE, or none."),
                                    QStringLiteral("PLAN"), QStringLiteral("every:90"));
    const QCommandLineOption seed({QStringLiteral("seed")}, QStringLiteral("Seed of the random faults (1)."),
                                  QStringLiteral("N"), QStringLiteral("1"));
    const QCommandLineOption report({QStringLiteral("report")}, QStringLiteral("Folder of the report."),
                                    QStringLiteral("DIR"), QStringLiteral("rehearsal"));
    const QCommandLineOption utc({QStringLiteral("utc")},
                                 QStringLiteral("Simulated UTC at the start of the night (ISO 8601; "
                                                "default today 15:00, dusk at the site)."),
                                 QStringLiteral("DATETIME"));
    const QCommandLineOption slew_speed({QStringLiteral("slew-speed")},
                                        QStringLiteral("Simulated slew speed, degrees per wall-clock second (3)."),
                                        QStringLiteral("D"), QStringLiteral("3"));
    parser.addOptions({list, hours, scale, dwell, faults, seed, report, utc, slew_speed});
    parse_tool_options(parser, arguments);

    options->list = parser.value(list);
    if (options->list.isEmpty()) {
        *error = QStringLiteral("--list FILE is needed");
        return false;
    }
    bool ok_hours = false, ok_scale = false, ok_dwell = false, ok_seed = false, ok_speed = false;
    options->hours = parser.value(hours).toDouble(&ok_hours);
    options->time_scale = parser.value(scale).toDouble(&ok_scale);
    options->dwell_min = parser.value(dwell).toDouble(&ok_dwell);
    options->seed = parser.value(seed).toUInt(&ok_seed);
    options->slew_speed = parser.value(slew_speed).toDouble(&ok_speed);
    if (!ok_hours || !ok_scale || !ok_dwell || !ok_seed || !ok_speed || options->hours <= 0.0
        || options->time_scale <= 0.0 || options->dwell_min < 0.0 || options->slew_speed <= 0.0) {
        *error = QStringLiteral("--hours, --time-scale and --slew-speed take numbers above 0, --dwell one of 0 or "
                                "more, --seed a whole number");
        return false;
    }
    options->faults = parser.value(faults);
    options->report_dir = parser.value(report);
    if (parser.isSet(utc)) {
        if (!sim_utc_from_text(parser.value(utc), &options->utc)) {
            *error = QStringLiteral("--utc takes an ISO 8601 date and time");
            return false;
        }
    } else {
        options->utc = QDateTime(QDateTime::currentDateTimeUtc().date(), QTime(15, 0), Qt::UTC);
    }
    return true;
}

} // namespace

int main(int argc, char *argv[])
{
#ifdef M_ARENA_MAX
    // glibc gives each thread that allocates an arena of its own and keeps
    // it; the simulator's workers come and go, so a night would collect
    // arenas that hold little. On Qt 6 the raster engine's fill threads do
    // the same: 12 MB more resident memory over a short night, with the
    // heap in use flat. A few shared ones keep the figure honest.
    mallopt(M_ARENA_MAX, 4);
#endif
    use_offscreen_without_display();
    QApplication app(argc, argv);
    Options options;
    QString error;
    if (!parse_options(QApplication::arguments(), &options, &error)) {
        std::fprintf(stderr, "night_rehearsal: %s\n", error.toUtf8().constData());
        return 2;
    }
    QDir().mkpath(options.report_dir);
    // The client's console lines are kept for the password check and the
    // reader; the tool's own lines go to the terminal.
    tool_out = fdopen(dup(2), "w");
    const QByteArray out_path = QDir(options.report_dir).absoluteFilePath(QStringLiteral("stdout.txt")).toLocal8Bit();
    const QByteArray err_path = QDir(options.report_dir).absoluteFilePath(QStringLiteral("stderr.txt")).toLocal8Bit();
    const int out = open(out_path.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int err = open(err_path.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (out < 0 || err < 0) {
        std::fprintf(stderr, "night_rehearsal: cannot write in %s\n", options.report_dir.toUtf8().constData());
        return 1;
    }
    dup2(out, 1);
    dup2(err, 2);
    close(out);
    close(err);
    Night night(options);
    return night.run();
}
