// SPDX-License-Identifier: GPL-3.0-or-later
#include "avrel_tcs_sim.h"

#include "sim_connection.h"
#include "sim_horizon.h"
#include "sim_query.h"
#include "sim_workers.h"
#include "tcs_replies.h"

#include <httplib.h>

#include <QCoreApplication>
#include <QDir>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <limits>
#include <mutex>
#include <thread>
#include <vector>

namespace {

using steady = std::chrono::steady_clock;

// Sizes the faults array, which is indexed by the value of an Avrel_sim_endpoint. A new endpoint
// needs this raised, a path in endpoint_of() and a case in body_locked().
constexpr int endpoint_count = 4;

// Steady clock on both sides, so a change of the system's time during a run moves neither the
// schedule nor the simulated clock.
double seconds_between(steady::time_point from, steady::time_point to)
{
    return std::chrono::duration<double>(to - from).count();
}

double system_utc_seconds()
{
    return double(QDateTime::currentMSecsSinceEpoch()) / 1000.0;
}

// The whole path must match, byte for byte and without the query. -1 stands for an unknown path,
// which handle() answers with 404.
int endpoint_of(const QByteArray &path)
{
    if (path == "/tcs/avrel_users_all.cgi")
        return int(Avrel_sim_endpoint::users);
    if (path == "/tcs/atcs_get.cgi")
        return int(Avrel_sim_endpoint::state);
    if (path == "/tcs/atcs_send.cgi")
        return int(Avrel_sim_endpoint::command);
    if (path == "/tcs/avrel_horizon.php")
        return int(Avrel_sim_endpoint::horizon);
    return -1;
}

// Passwords stay out of the console log.
QByteArray masked_query(const QByteArray &query)
{
    // Works on the raw query, item by item: "User=a&Pass=b" prints as "User=a&Pass=***". The name
    // must be exactly "Pass". Only the printed line changes; request_log() gives the query as it
    // came.
    QList<QByteArray> items = query.split('&');
    for (QByteArray &item : items) {
        if (item.startsWith("Pass="))
            item = "Pass=***";
    }
    return items.join('&');
}

// A reply body made on demand in pieces: the script's body as it stands, or,
// for the oversize fault, that body repeated to a size that is never held
// in memory whole.
struct Body_source
{
    std::string unit;
    size_t size = 0;
    bool repeated = false; // then it ends with a whole line

    // Appends bytes offset to offset + count of the endless repetition of unit. With the unit
    // "ab\n", size 8, offset 4 and count 4, the first round takes "b\n", the second "ab", and the
    // last byte then becomes a newline: "b\na\n". The unit must not be empty when count is above
    // 0, since the position is taken modulo its length.
    void append(std::string *out, size_t offset, size_t count) const
    {
        for (size_t done = 0; done < count;) {
            const size_t at = (offset + done) % unit.size();
            const size_t piece = std::min(count - done, unit.size() - at);
            out->append(unit, at, piece);
            done += piece;
        }
        if (repeated && count > 0 && offset + count == size)
            out->back() = '\n';
    }
};

// The most that one call of the content provider builds, and so what an oversize body costs in
// memory per connection: a body of 1 MiB goes out in 16 calls.
constexpr size_t stream_chunk = 64 * 1024;

void plain_answer(httplib::Response &res, int status, const QByteArray &body)
{
    res.status = status;
    res.set_content(body.toStdString(), sim_content_type);
}

} // namespace

struct Avrel_tcs_sim::Server
{
    // Guards the members that the connection threads and the scheduler share with the public
    // methods. A method whose name ends in _locked expects the caller to hold it; it is not
    // recursive, so such a method must not call one that locks. The http and thread members are
    // used without it, so start(), stop() and is_running() belong to one thread.
    mutable std::mutex mutex;
    // Requests sleep on this during a delay, a hang or a trickle. Whoever changes a fault or sets
    // stopping must notify it, or a hanging request would sleep on.
    std::condition_variable wake;
    std::atomic<bool> stopping{false}; // set under the mutex; read by connections without it

    Avrel_sim_users users;
    QByteArray horizon_direct;
    QByteArray horizon_reverse;
    Avrel_sim_horizon_profile profile_direct; // the telescope's limits
    Avrel_sim_horizon_profile profile_reverse;
    QString error;
    // The faults set by hand, one per endpoint. Schedule entries in force are laid over them by
    // fault_locked() and never written here.
    std::array<Avrel_sim_fault, endpoint_count> faults;
    QList<Avrel_sim_request> log;
    bool verbose = false;

    Avrel_sim_schedule schedule;
    // This and met run parallel to schedule and are indexed without a check, so a new schedule
    // must be followed by restart_schedule_locked() under the same lock.
    std::vector<bool> in_force; // by entry of the schedule
    std::vector<int> met; // requests that each entry met while in force
    QList<Avrel_sim_fault_event> events;
    steady::time_point schedule_origin = steady::now();
    bool schedule_running = false;
    // Tells the scheduler that its computed wake-up time is out of date. As a flag under the mutex
    // it also works when the notification comes while the scheduler is not waiting.
    bool schedule_changed = false;
    bool fault_report = false;
    std::condition_variable schedule_wake;
    std::thread scheduler;

    // simulated UTC = anchor_utc + scale x (real time since anchor_real)
    steady::time_point anchor_real = steady::now();
    // Must stay declared before model, which is initialised from it; members are initialised in
    // the order of their declaration.
    double anchor_utc = system_utc_seconds();
    double scale = 1.0;
    Avrel_telescope_model model{anchor_utc};

    std::unique_ptr<Avrel_sim_http_server> http;
    std::thread thread;
    quint16 port = 0;
    QString bind;

    // With anchor_utc 1000 and scale 60, two real seconds after the anchor give 1120.
    double now_locked() const { return anchor_utc + scale * seconds_between(anchor_real, steady::now()); }
    // Moves the anchor to the present without changing the simulated time. Needed before scale
    // changes: from anchor 1000 at scale 10, five seconds give 1050, but a switch to scale 1
    // without this step would jump back to 1005.
    void rebase_locked()
    {
        const steady::time_point real = steady::now();
        anchor_utc += scale * seconds_between(anchor_real, real);
        anchor_real = real;
    }
    // Real seconds, whatever the time scale, so a fast simulated night does not shorten the
    // faults. It is 0 while the server is stopped.
    double schedule_seconds_locked() const
    {
        return schedule_running ? seconds_between(schedule_origin, steady::now()) : 0.0;
    }
    QDateTime utc_locked() const
    {
        return QDateTime::fromMSecsSinceEpoch(qint64(std::llround(now_locked() * 1000.0)), Qt::UTC);
    }
    Avrel_sim_fault fault_locked(Avrel_sim_endpoint endpoint) const;
    void restart_schedule_locked();
    void switch_faults_locked();
    void run_schedule();
    bool load_horizon_locked(const QString &file);
    void set_profiles_locked()
    {
        // the way travelled so far is judged by the old limits
        model.advance_to(now_locked());
        model.set_horizon(profile_direct, profile_reverse);
    }
    QByteArray body_locked(Avrel_sim_endpoint endpoint, const QByteArray &query, int *status);
    // True when the server began to stop meanwhile.
    bool wait_or_stop(int milliseconds);
    // Headers at once, then the body: in chunks, a byte every trickle_ms,
    // or (cut) only its first half before the connection drops.
    void stream_answer(httplib::Response &res, Body_source body, int trickle_ms, bool cut);
    void handle(const httplib::Request &req, httplib::Response &res);

    // The fault responders of handle(); each answers and gives true, or
    // leaves the request to the next.
    struct Exchange;
    bool answer_reset(Exchange &exchange);
    bool answer_redirect(Exchange &exchange);
    bool answer_hostile_reason(Exchange &exchange);
    bool answer_status(Exchange &exchange);
    bool answer_script(Exchange &exchange);
};

// Takes the mutex itself, so the caller must not hold it. Notifications about faults wake it too,
// but only stopping ends the wait before its time.
bool Avrel_tcs_sim::Server::wait_or_stop(int milliseconds)
{
    std::unique_lock<std::mutex> lock(mutex);
    return wake.wait_for(lock, std::chrono::milliseconds(milliseconds), [this] { return bool(stopping); });
}

void Avrel_tcs_sim::Server::stream_answer(httplib::Response &res, Body_source body, int trickle_ms, bool cut)
{
    // Half of a body shorter than 2 bytes would be nothing. Padded to 2, one byte goes out and one
    // stays owed; this also gives the empty Body_source of a stopped request a unit to repeat.
    if (cut && body.size < 2) {
        body.unit.resize(2, '\n');
        body.size = 2;
    }
    const size_t declared = body.size;
    // The header still promises the full length, so the client can tell that the body broke off:
    // of 101 declared bytes it gets 50.
    const size_t end = cut ? declared / 2 : declared;
    // httplib calls the provider after handle() has returned and released its lock. The body is
    // therefore captured by value, and the provider may lock the mutex for its waits.
    res.set_content_provider(declared, sim_content_type,
                             [this, body, trickle_ms, end](size_t offset, size_t, httplib::DataSink &sink) {
                                 // Reached only for a cut body; otherwise httplib stops asking
                                 // once the declared length is written.
                                 if (offset >= end)
                                     return false; // ends the connection
                                 size_t count = std::min(stream_chunk, end - offset);
                                 if (trickle_ms > 0) {
                                     // The wait comes before each byte, the first included: 50
                                     // bytes at 100 ms take about 5 s. A stop ends it at once, so
                                     // a slow body does not hold up stop().
                                     if (wait_or_stop(trickle_ms))
                                         return false;
                                     count = 1;
                                 }
                                 std::string piece;
                                 body.append(&piece, offset, count);
                                 return sink.write(piece.data(), piece.size());
                             });
}

// Starts from the fault set by hand and lays the entries in force over it in schedule order, so
// the order of entries matters where they overlap.
Avrel_sim_fault Avrel_tcs_sim::Server::fault_locked(Avrel_sim_endpoint endpoint) const
{
    Avrel_sim_fault fault = faults[size_t(endpoint)];
    for (int i = 0; i < schedule.size(); ++i) {
        if (in_force[size_t(i)] && schedule.at(i).endpoints.contains(endpoint))
            fault = sim_fault_over(fault, schedule.at(i).fault);
    }
    return fault;
}

// Called for a new schedule and at each start. Entries of the old schedule that were in force
// vanish without an "off" event, because the list of events begins anew as well.
void Avrel_tcs_sim::Server::restart_schedule_locked()
{
    in_force.assign(size_t(schedule.size()), false);
    met.assign(size_t(schedule.size()), 0);
    events.clear();
    schedule_origin = steady::now();
    switch_faults_locked(); // those from 0 s are in force at once
    schedule_changed = true;
    schedule_wake.notify_all();
    wake.notify_all(); // requests hanging by the old schedule look again
}

// Compares what should be in force now with what is, and records only the differences, so calling
// it again without a change does nothing. While the schedule is not running, every entry counts as
// off.
void Avrel_tcs_sim::Server::switch_faults_locked()
{
    const double now = schedule_seconds_locked();
    bool switched = false;
    for (int i = 0; i < schedule.size(); ++i) {
        const Avrel_sim_timed_fault &entry = schedule.at(i);
        const bool on = schedule_running && entry.in_force_at(now);
        if (on == in_force[size_t(i)])
            continue;
        in_force[size_t(i)] = on;
        switched = true;
        Avrel_sim_fault_event event;
        event.index = i;
        event.started = on;
        event.at_s = now;
        event.utc = utc_locked();
        // The count is known only when the fault ends, so a start event carries 0. Resetting it
        // lets the next period in force count from nothing.
        event.requests = on ? 0 : met[size_t(i)];
        met[size_t(i)] = 0;
        events.append(event);
        if (fault_report) {
            QByteArray line = "fault " + QByteArray(on ? "on " : "off ") + QByteArray::number(now, 'f', 3) + " s "
                + (entry.line > 0 ? QByteArray("line " + QByteArray::number(entry.line))
                                  : QByteArray("entry " + QByteArray::number(i)))
                + ' ' + entry.text.toUtf8();
            if (!on)
                line += " requests " + QByteArray::number(event.requests);
            line += '\n';
            std::fputs(line.constData(), stderr);
            std::fflush(stderr);
        }
    }
    if (switched)
        wake.notify_all(); // requests hanging by a fault that ended go on
}

// Body of the scheduler thread: switch what is due, then sleep until the next start or end, a new
// schedule or a stop. The mutex is held except while it sleeps.
void Avrel_tcs_sim::Server::run_schedule()
{
    std::unique_lock<std::mutex> lock(mutex);
    const auto woken = [this] { return stopping || schedule_changed; };
    while (!stopping) {
        // Cleared before the schedule is read, so that a change made during the following sleep
        // sets it again and wakes the thread.
        schedule_changed = false;
        switch_faults_locked();
        const double now = schedule_seconds_locked();
        double next = std::numeric_limits<double>::infinity();
        for (const Avrel_sim_timed_fault &entry : qAsConst(schedule)) {
            // Both the start and the end of an entry are times to wake. An entry from 5 s lasting
            // 10 s gives 5 and 15: at 0 s the thread sleeps until 5, then until 15.
            for (const double edge : {entry.start_s, entry.start_s + entry.duration_s}) {
                if (edge > now)
                    next = std::min(next, edge);
            }
        }
        // Nothing left to switch, or only faults without an end: sleep until woken, as infinity
        // cannot be converted to a time point.
        if (std::isinf(next))
            schedule_wake.wait(lock, woken);
        else
            schedule_wake.wait_until(
                lock,
                schedule_origin + std::chrono::duration_cast<steady::duration>(std::chrono::duration<double>(next)),
                woken);
    }
}

bool Avrel_tcs_sim::Server::load_horizon_locked(const QString &file)
{
    // Read into a local first, so a bad file leaves the present horizon in place. The file itself
    // says which of the two profiles it replaces.
    Avrel_sim_horizon_file horizon;
    if (!read_sim_horizon(file, &horizon, &error))
        return false;
    (horizon.reverse ? horizon_reverse : horizon_direct) = horizon.text;
    (horizon.reverse ? profile_reverse : profile_direct) = horizon.profile;
    set_profiles_locked();
    return true;
}

QByteArray Avrel_tcs_sim::Server::body_locked(Avrel_sim_endpoint endpoint, const QByteArray &query, int *status)
{
    *status = 200;
    // The model moves only when asked, so it is brought up to the present before its state is
    // reported and before a command acts on it.
    switch (endpoint) {
    case Avrel_sim_endpoint::users: return sim_users_reply(users);
    case Avrel_sim_endpoint::state: model.advance_to(now_locked()); return sim_state_reply(model.state(), users, query);
    case Avrel_sim_endpoint::command: model.advance_to(now_locked()); return sim_command_reply(&model, users, query);
    case Avrel_sim_endpoint::horizon:
        if (query == "dir")
            return horizon_direct;
        if (query == "rev")
            return horizon_reverse;
        *status = 400;
        return QByteArrayLiteral("Unknown horizon profile; ask for dir or rev\n");
    }
    *status = 500;
    return QByteArray();
}

// A request to one of the scripts, once its waits are over, and what it
// meets: the first responder that takes it answers.
struct Avrel_tcs_sim::Server::Exchange
{
    httplib::Response &res;
    // The lock taken in handle(), passed by reference so that a responder can release it before
    // slow work.
    std::unique_lock<std::mutex> &lock;
    Avrel_sim_connection *connection; // null when not served through one
    Avrel_sim_endpoint endpoint;
    QByteArray query;
    // A copy, so it can still be read after the lock is released, even if set_fault() changes the
    // original meanwhile.
    Avrel_sim_fault fault;
};

// Without a connection to act on, the request falls through to the next responder and is answered
// as if this fault were not set.
bool Avrel_tcs_sim::Server::answer_reset(Exchange &exchange)
{
    if (!exchange.fault.reset || !exchange.connection)
        return false;
    exchange.connection->reset();
    return true;
}

bool Avrel_tcs_sim::Server::answer_redirect(Exchange &exchange)
{
    if (exchange.fault.redirect_status == 0)
        return false;
    exchange.res.set_header("Location", sim_redirect_location);
    plain_answer(exchange.res, exchange.fault.redirect_status, "Moved\n");
    return true;
}

bool Avrel_tcs_sim::Server::answer_hostile_reason(Exchange &exchange)
{
    const Avrel_sim_fault &fault = exchange.fault;
    if (fault.reason_bytes <= 0 || !exchange.connection)
        return false;
    // Released before writing to the socket: a client that reads slowly would otherwise hold up
    // all other requests and the scheduler.
    exchange.lock.unlock();
    // Comes before answer_status() and borrows its status: http_status 503 with reason_bytes set
    // gives a 503 with the long reason, no status gives 500.
    const int status = fault.http_status != 0 ? fault.http_status : 500;
    exchange.connection->write_raw(
        sim_raw_answer(status, sim_hostile_reason(fault.reason_bytes), sim_status_body(status)));
    return true;
}

// Like the responders before it, this answers without calling body_locked(), so a command that
// meets such a fault does not reach the telescope.
bool Avrel_tcs_sim::Server::answer_status(Exchange &exchange)
{
    const int status = exchange.fault.http_status;
    if (status == 0)
        return false;
    plain_answer(exchange.res, status, sim_status_body(status));
    return true;
}

// Takes whatever is left, so it must stay last. The script runs before its reply is damaged: a
// command is carried out even when the client gets a broken or cut answer.
bool Avrel_tcs_sim::Server::answer_script(Exchange &exchange)
{
    const Avrel_sim_fault &fault = exchange.fault;
    int status = 200;
    QByteArray body = body_locked(exchange.endpoint, exchange.query, &status);
    // From here only local data and the copied fault are used, so other requests can go on while
    // the body is made.
    exchange.lock.unlock();

    body = apply_body_fault(body, fault.body);
    exchange.res.status = status;
    if (fault.oversize_mib == 0 && fault.trickle_ms == 0 && !fault.close_mid_body) {
        exchange.res.set_content(body.toStdString(), sim_content_type);
        return true;
    }
    Body_source source;
    source.unit = body.toStdString();
    source.size = source.unit.size();
    if (fault.oversize_mib > 0) {
        // An empty unit cannot be repeated up to the size, so a short line takes its place.
        if (source.unit.empty())
            source.unit = "X=x\n";
        // Mebibytes to bytes: 3 gives 3145728. The cast comes before the shift so that the
        // arithmetic is done in size_t.
        source.size = size_t(fault.oversize_mib) << 20;
        source.repeated = true;
    }
    stream_answer(exchange.res, source, fault.trickle_ms, fault.close_mid_body);
    return true;
}

// Runs for each request on a thread of httplib's task queue. It logs and checks the request,
// serves the waits of its fault, then lets the responders answer. The lock is held throughout,
// except during the waits and where a responder releases it.
void Avrel_tcs_sim::Server::handle(const httplib::Request &req, httplib::Response &res)
{
    // Taken before the mutex, so time spent waiting for the lock counts towards the delay instead
    // of adding to it.
    const steady::time_point arrived = steady::now();
    // The raw target, not httplib's decoded params: those would turn '+' into a space.
    const QByteArray target = QByteArray::fromStdString(req.target);
    const int mark = target.indexOf('?');
    Avrel_sim_request request;
    request.method = QByteArray::fromStdString(req.method);
    request.path = mark < 0 ? target : target.left(mark);
    request.query = mark < 0 ? QByteArray() : target.mid(mark + 1);

    std::unique_lock<std::mutex> lock(mutex);
    // Logged before any check, so request_log() also holds requests that are refused with 404 or
    // 405.
    log.append(request);
    if (verbose) {
        const QByteArray line = request.method + ' ' + request.path
            + (mark < 0 ? QByteArray() : '?' + masked_query(request.query)) + '\n';
        std::fputs(line.constData(), stderr);
        std::fflush(stderr);
    }
    if (request.method != "GET" && request.method != "HEAD") {
        plain_answer(res, 405, "Method Not Allowed\n");
        return;
    }
    const int index = endpoint_of(request.path);
    if (index < 0) {
        plain_answer(res, 404, "Not Found\n");
        return;
    }
    const Avrel_sim_endpoint endpoint = Avrel_sim_endpoint(index);
    // Counted on arrival, before the waits, once for each entry in force. An entry that starts
    // while the request waits does not count it.
    for (int i = 0; i < schedule.size(); ++i) {
        if (in_force[size_t(i)] && schedule.at(i).endpoints.contains(endpoint))
            ++met[size_t(i)];
    }

    // The waits come first: a delay, then a hang until its fault ends.
    Avrel_sim_fault fault = fault_locked(endpoint);
    const auto stopped = [this] { return bool(stopping); };
    // True only when the server stops; running out of time gives false and the request goes on.
    // The fault stays as it was on arrival, but the reply is made after the delay and shows the
    // telescope as it then is.
    if (fault.delay_ms > 0 && wake.wait_until(lock, arrived + std::chrono::milliseconds(fault.delay_ms), stopped)) {
        // A cut body makes the client see a broken connection, not a valid empty reply.
        stream_answer(res, Body_source(), 0, true);
        return;
    }
    if (fault.hang) {
        // Asks for the combined fault again at each notification, so the hang ends by set_fault(),
        // clear_faults() or the schedule, but lasts while another entry still hangs this endpoint.
        wake.wait(lock, [this, endpoint] { return stopping || !fault_locked(endpoint).hang; });
        if (stopping) {
            stream_answer(res, Body_source(), 0, true);
            return;
        }
        // A delay in the new fault is not served; its other parts apply.
        fault = fault_locked(endpoint); // a hang ended: answer as the endpoint now does
    }

    // In this order: a fault that takes the connection from httplib, then
    // those that answer with a status of their own, then the script.
    static constexpr bool (Server::*responders[])(Exchange &) = {&Server::answer_reset, &Server::answer_redirect,
                                                                 &Server::answer_hostile_reason, &Server::answer_status,
                                                                 &Server::answer_script};
    Exchange exchange{res, lock, Avrel_sim_connection::current(), endpoint, request.query, fault};
    for (const auto responder : responders) {
        if ((this->*responder)(exchange))
            return;
    }
}

QString Avrel_tcs_sim::default_data_dir()
{
    // AVREL_SIM_DATA_DIR names another folder of demo data (the tests of a
    // package build point it at the sources). Installed, the demo data lies
    // in share/ beside bin/; a development build falls back on the sources.
    const QString chosen = qEnvironmentVariable("AVREL_SIM_DATA_DIR");
    // Set but empty counts as not set.
    if (!chosen.isEmpty())
        return chosen;
    QString installed_path;
    // The program's folder is known only with an application object; without one the installed
    // folder is not tried.
    if (QCoreApplication::instance()) {
        const QDir installed(QCoreApplication::applicationDirPath() + QStringLiteral("/" AVREL_SIM_INSTALLED_DATA_DIR));
        installed_path = installed.absolutePath();
        // The folder is accepted only if users.txt is in it, which tells an installed simulator
        // from one run in its build folder.
        if (installed.exists(QStringLiteral("users.txt")))
            return installed_path;
    }
#ifdef AVREL_SIM_SOURCE_DATA_DIR
    return QStringLiteral(AVREL_SIM_SOURCE_DATA_DIR);
#else
    // With no sources to fall back on, the path is returned although users.txt is not there, so
    // the constructor's message can name the place that was tried.
    return installed_path;
#endif
}

Avrel_tcs_sim::Avrel_tcs_sim() : d(new Server)
{
    const QDir data(default_data_dir());
    // A failure does not throw: it is printed, and the object can still be given other files. If
    // the users fail, the horizons are not tried.
    if (!load_users(data.filePath(QStringLiteral("users.txt")))
        || !load_horizon(data.filePath(QStringLiteral("horizon_direct.txt")),
                         data.filePath(QStringLiteral("horizon_reverse.txt")))) {
        std::fprintf(stderr, "avrel_tcs_sim: %s\n", qUtf8Printable(error()));
        std::fflush(stderr);
    }
}

Avrel_tcs_sim::~Avrel_tcs_sim()
{
    // Both threads must be joined before their std::thread members are destroyed, or the program
    // would terminate.
    stop();
}

bool Avrel_tcs_sim::load_users(const QString &file)
{
    std::lock_guard<std::mutex> lock(d->mutex);
    // Read into a local, so a file that fails leaves the present users in force.
    Avrel_sim_users read;
    if (!read_sim_users(file, &read, &d->error))
        return false;
    d->users = read;
    return true;
}

bool Avrel_tcs_sim::load_horizon(const QString &file)
{
    std::lock_guard<std::mutex> lock(d->mutex);
    return d->load_horizon_locked(file);
}

bool Avrel_tcs_sim::load_horizon(const QString &direct_file, const QString &reverse_file)
{
    std::lock_guard<std::mutex> lock(d->mutex);
    Avrel_sim_horizon_file direct;
    Avrel_sim_horizon_file reverse;
    // Both files are read before either profile is replaced, so a bad second file does not leave a
    // mixed pair.
    if (!read_sim_horizon(direct_file, &direct, &d->error) || !read_sim_horizon(reverse_file, &reverse, &d->error))
        return false;
    d->horizon_direct = direct.text;
    d->horizon_reverse = reverse.text;
    d->profile_direct = direct.profile;
    d->profile_reverse = reverse.profile;
    d->set_profiles_locked();
    return true;
}

QString Avrel_tcs_sim::error() const
{
    std::lock_guard<std::mutex> lock(d->mutex);
    return d->error;
}

Avrel_sim_users Avrel_tcs_sim::users() const
{
    std::lock_guard<std::mutex> lock(d->mutex);
    return d->users;
}

bool Avrel_tcs_sim::start(quint16 port, const QString &bind)
{
    if (d->http) {
        // host() locks the mutex itself, so it has to be called before the lock below.
        const QString serving = host();
        std::lock_guard<std::mutex> lock(d->mutex);
        d->error = QStringLiteral("already serving on %1").arg(serving);
        return false;
    }
    auto http = std::make_unique<Avrel_sim_http_server>(&d->stopping);
    http->new_task_queue = [] { return new Avrel_sim_workers; };
    // One request per connection: no idle keep-alive connection holds a
    // worker, so stop() never waits for one.
    http->set_keep_alive_max_count(1);
    // Together with the write timeout this bounds how long a client that sends or takes nothing
    // can hold a worker, and with it stop().
    http->set_read_timeout(1, 0);
    http->set_write_timeout(2, 0);
    // httplib's default is SO_REUSEPORT, with which a second simulator would
    // silently share the port with the first; refuse a taken port instead.
    http->set_socket_options([](socket_t sock) {
#ifdef _WIN32
        const BOOL yes = TRUE;
        setsockopt(sock, SOL_SOCKET, SO_EXCLUSIVEADDRUSE, reinterpret_cast<const char *>(&yes), sizeof yes);
#else
        const int yes = 1;
        // Lets a restarted simulator bind while old connections of the port are still in
        // TIME_WAIT.
        setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
#endif
    });
    Server *server = d.get();
    // Takes every request before httplib's own routing, so unknown paths and methods are answered
    // by handle() too. Set before listening begins, as the handler is then read by other threads.
    http->set_pre_routing_handler([server](const httplib::Request &req, httplib::Response &res) {
        server->handle(req, res);
        return httplib::Server::HandlerResponse::Handled;
    });
    const std::string address = bind.toStdString();
    // Port 0 lets the system choose; port() and host() then give the port really bound. Either way
    // a failure ends as -1.
    const int bound = port == 0 ? http->bind_to_any_port(address)
                                : (http->bind_to_port(address, port) ? int(port) : -1);
    if (bound <= 0) {
        std::lock_guard<std::mutex> lock(d->mutex);
        d->error = QStringLiteral("cannot listen on %1 port %2").arg(bind).arg(port);
        return false;
    }
    {
        std::lock_guard<std::mutex> lock(d->mutex);
        d->stopping = false;
        d->port = quint16(bound);
        d->bind = bind;
    }
    // The thread gets a plain pointer because ownership moves to d->http; stop() joins the thread
    // before it frees the server.
    Avrel_sim_http_server *listener = http.get();
    d->http = std::move(http);
    d->thread = std::thread([listener] { listener->listen_after_bind(); });
    // stop() only reaches a server that has begun to listen.
    const steady::time_point give_up = steady::now() + std::chrono::seconds(5);
    while (!listener->is_running() && steady::now() < give_up)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    {
        std::lock_guard<std::mutex> lock(d->mutex);
        // Second 0 of the schedule is set only now, so the time spent on starting does not use up
        // its first faults.
        d->schedule_running = true;
        d->restart_schedule_locked();
    }
    d->scheduler = std::thread([server] { server->run_schedule(); });
    return true;
}

bool Avrel_tcs_sim::is_running() const
{
    return d->http != nullptr;
}

// Keeps the last port after stop().
quint16 Avrel_tcs_sim::port() const
{
    std::lock_guard<std::mutex> lock(d->mutex);
    return d->port;
}

QString Avrel_tcs_sim::host() const
{
    std::lock_guard<std::mutex> lock(d->mutex);
    // an IPv6 address takes brackets before its port
    const QString address = d->bind.contains(QLatin1Char(':')) ? QLatin1Char('[') + d->bind + QLatin1Char(']')
                                                               : d->bind;
    // "::1" with port 8080 gives "[::1]:8080".
    return address + QLatin1Char(':') + QString::number(d->port);
}

void Avrel_tcs_sim::stop()
{
    if (!d->http)
        return;
    {
        std::lock_guard<std::mutex> lock(d->mutex);
        // Set under the mutex, so a thread that has just checked its condition is already asleep
        // when the notifications come and cannot miss them.
        d->stopping = true;
    }
    d->wake.notify_all();
    d->schedule_wake.notify_all();
    // Comes after the wake-ups, so that delayed, hanging and trickling requests are already
    // ending.
    d->http->stop();
    d->thread.join();
    d->scheduler.join();
    d->http.reset();
    // Taken only after the joins: the threads need the mutex to finish, and holding it while
    // joining would deadlock.
    std::lock_guard<std::mutex> lock(d->mutex);
    d->stopping = false;
    d->schedule_running = false;
    // Ends the faults without events. The schedule itself is kept and begins again from 0 s at the
    // next start().
    d->in_force.assign(d->in_force.size(), false);
}

void Avrel_tcs_sim::set_fault(Avrel_sim_endpoint endpoint, const Avrel_sim_fault &fault)
{
    std::lock_guard<std::mutex> lock(d->mutex);
    d->faults[size_t(endpoint)] = fault;
    d->wake.notify_all(); // a request hanging by the old fault looks again
}

// Only the fault set by hand; fault_in_force() gives it combined with the schedule.
Avrel_sim_fault Avrel_tcs_sim::fault(Avrel_sim_endpoint endpoint) const
{
    std::lock_guard<std::mutex> lock(d->mutex);
    return d->faults[size_t(endpoint)];
}

void Avrel_tcs_sim::clear_faults()
{
    std::lock_guard<std::mutex> lock(d->mutex);
    // Faults of the schedule stay in force, so a request may go on hanging after this.
    d->faults.fill(Avrel_sim_fault());
    d->wake.notify_all();
}

bool Avrel_tcs_sim::load_schedule(const QString &file)
{
    Avrel_sim_schedule read;
    QString why;
    // Read without the lock and with a local error text, because set_schedule() below takes the
    // mutex itself. A bad file leaves the running schedule untouched.
    if (!read_sim_schedule(file, &read, &why)) {
        std::lock_guard<std::mutex> lock(d->mutex);
        d->error = why;
        return false;
    }
    set_schedule(read);
    return true;
}

void Avrel_tcs_sim::set_schedule(const Avrel_sim_schedule &schedule)
{
    std::lock_guard<std::mutex> lock(d->mutex);
    d->schedule = schedule;
    // On a running server the new schedule counts from this moment, not from start().
    d->restart_schedule_locked();
}

Avrel_sim_schedule Avrel_tcs_sim::schedule() const
{
    std::lock_guard<std::mutex> lock(d->mutex);
    return d->schedule;
}

double Avrel_tcs_sim::schedule_seconds() const
{
    std::lock_guard<std::mutex> lock(d->mutex);
    return d->schedule_seconds_locked();
}

QList<int> Avrel_tcs_sim::faults_in_force() const
{
    std::lock_guard<std::mutex> lock(d->mutex);
    // Positions in schedule(), in ascending order.
    QList<int> entries;
    for (size_t i = 0; i < d->in_force.size(); ++i) {
        if (d->in_force[i])
            entries.append(int(i));
    }
    return entries;
}

Avrel_sim_fault Avrel_tcs_sim::fault_in_force(Avrel_sim_endpoint endpoint) const
{
    std::lock_guard<std::mutex> lock(d->mutex);
    return d->fault_locked(endpoint);
}

QList<Avrel_sim_fault_event> Avrel_tcs_sim::fault_events() const
{
    std::lock_guard<std::mutex> lock(d->mutex);
    return d->events;
}

void Avrel_tcs_sim::set_fault_report(bool on)
{
    std::lock_guard<std::mutex> lock(d->mutex);
    d->fault_report = on;
}

QList<Avrel_sim_request> Avrel_tcs_sim::request_log() const
{
    std::lock_guard<std::mutex> lock(d->mutex);
    return d->log;
}

void Avrel_tcs_sim::clear_log()
{
    std::lock_guard<std::mutex> lock(d->mutex);
    d->log.clear();
}

void Avrel_tcs_sim::set_verbose(bool on)
{
    std::lock_guard<std::mutex> lock(d->mutex);
    d->verbose = on;
}

void Avrel_tcs_sim::set_time_scale(double factor)
{
    // Written this way to refuse NaN as well as negative factors. 0 is allowed and stops the
    // simulated clock.
    if (!(factor >= 0))
        return;
    std::lock_guard<std::mutex> lock(d->mutex);
    // Order matters: after this, anchor_utc is the present, the model travels up to it at the old
    // scale, and only then does the new scale apply.
    d->rebase_locked();
    // what has been travelled so far went at the old scale
    d->model.advance_to(d->anchor_utc);
    d->scale = factor;
    d->model.set_time_scale(factor);
}

double Avrel_tcs_sim::time_scale() const
{
    std::lock_guard<std::mutex> lock(d->mutex);
    return d->scale;
}

void Avrel_tcs_sim::advance_time(double seconds)
{
    if (!(seconds > 0))
        return;
    std::lock_guard<std::mutex> lock(d->mutex);
    // A jump of simulated seconds, not multiplied by the scale. The telescope then travels through
    // the skipped time.
    d->anchor_utc += seconds;
    d->model.advance_to(d->now_locked());
}

void Avrel_tcs_sim::set_utc(const QDateTime &utc)
{
    std::lock_guard<std::mutex> lock(d->mutex);
    // Both anchors are set together; otherwise the real time since the old anchor would be added
    // to the new UTC.
    d->anchor_real = steady::now();
    d->anchor_utc = double(utc.toMSecsSinceEpoch()) / 1000.0;
    d->model.advance_to(d->anchor_utc);
}

QDateTime Avrel_tcs_sim::utc() const
{
    std::lock_guard<std::mutex> lock(d->mutex);
    return d->utc_locked();
}

void Avrel_tcs_sim::set_slew_speed(double degrees_per_second)
{
    std::lock_guard<std::mutex> lock(d->mutex);
    // what has been travelled so far went at the old speed
    d->model.advance_to(d->now_locked());
    d->model.set_slew_speed(degrees_per_second);
}

double Avrel_tcs_sim::slew_speed() const
{
    std::lock_guard<std::mutex> lock(d->mutex);
    return d->model.slew_speed();
}

Avrel_telescope_state Avrel_tcs_sim::telescope() const
{
    std::lock_guard<std::mutex> lock(d->mutex);
    // Brings the model up to the present first; without requests it would still show its last
    // update.
    d->model.advance_to(d->now_locked());
    return d->model.state();
}
