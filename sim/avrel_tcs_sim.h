// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "sim_faults.h"
#include "sim_schedule.h"
#include "sim_users.h"
#include "telescope_model.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>

#include <memory>

// One request as it arrived: the path and the query exactly as sent, byte
// for byte (the query without its '?', empty when there was none).
struct Avrel_sim_request
{
    QByteArray method, path, query;
};

// A scheduled fault coming into force or going out of it, when the server
// really switched it.
struct Avrel_sim_fault_event
{
    int index = 0; // entry of the schedule
    bool started = true; // false: it ended
    double at_s = 0; // on the schedule's clock
    QDateTime utc; // the simulated clock then
    int requests = 0; // at its end: the requests that came while it was in force
};

// The simulated TCS web host: serves the users, state, command and horizon
// scripts over HTTP from its own thread. Every member is called from one
// controlling thread (a test's main thread, or main()).
class Avrel_tcs_sim
{
public:
    Avrel_tcs_sim(); // default users and horizon files
    ~Avrel_tcs_sim(); // stops
    Avrel_tcs_sim(const Avrel_tcs_sim &) = delete;
    Avrel_tcs_sim &operator=(const Avrel_tcs_sim &) = delete;

    // Folder of the shipped users and horizon files.
    static QString default_data_dir();

    // Replace the accounts, or one horizon profile (the file's first comment
    // says which: "reverse", else direct); false with error() on a bad file,
    // which then leaves the old data in force.
    bool load_users(const QString &file);
    bool load_horizon(const QString &file);
    bool load_horizon(const QString &direct_file, const QString &reverse_file);
    QString error() const;
    Avrel_sim_users users() const;

    // Serves on its own thread; port 0 picks a free one. False when the
    // address cannot be bound (error() says why) or when already serving.
    bool start(quint16 port = 0, const QString &bind = QStringLiteral("127.0.0.1"));
    bool is_running() const;
    quint16 port() const;
    QString host() const; // "127.0.0.1:PORT", what the client's AVREL_TCS_HOST takes
    // Ends every delayed and hanging request at once, then stops serving.
    void stop();

    void set_fault(Avrel_sim_endpoint endpoint, const Avrel_sim_fault &fault);
    Avrel_sim_fault fault(Avrel_sim_endpoint endpoint) const;
    void clear_faults(); // the set_fault() ones; the schedule stays

    // Faults switched on and off over wall-clock time, over those of
    // set_fault() (sim_fault_over). The schedule's clock starts at start(),
    // or at once when already serving; a new schedule replaces the old one,
    // its events and its clock. A request that hangs by a scheduled fault is
    // answered when the fault ends, as the endpoint then answers.
    bool load_schedule(const QString &file); // false with error(), the old one kept
    void set_schedule(const Avrel_sim_schedule &schedule);
    Avrel_sim_schedule schedule() const;
    double schedule_seconds() const; // on the schedule's clock; 0 before it runs
    QList<int> faults_in_force() const; // entries of the schedule in force now
    // What a request to this endpoint meets now: set_fault()'s and the schedule's.
    Avrel_sim_fault fault_in_force(Avrel_sim_endpoint endpoint) const;
    QList<Avrel_sim_fault_event> fault_events() const;
    // Also write each fault event to standard error, one line each:
    // "fault on 12.003 s line 3 state:delay=3000",
    // "fault off 42.004 s line 3 state:delay=3000 requests 5".
    void set_fault_report(bool on);

    QList<Avrel_sim_request> request_log() const;
    void clear_log();
    // Also write each request to standard error, one line each.
    void set_verbose(bool on);

    // The simulated clock starts at the computer's clock in UTC.
    void set_time_scale(double factor); // simulated seconds per real second (default 1)
    double time_scale() const;
    void advance_time(double seconds); // jump the simulated clock forward
    void set_utc(const QDateTime &utc); // set the simulated clock
    QDateTime utc() const;
    // Degrees per wall-clock second on each axis, whatever the time scale
    // (default 3). With the clock held (scale 0) advance_time() moves the
    // axes as if at scale 1.
    void set_slew_speed(double degrees_per_second);
    double slew_speed() const;

    // The telescope now, as the next state reply would show it.
    Avrel_telescope_state telescope() const;

private:
    struct Server;
    std::unique_ptr<Server> d;
};
