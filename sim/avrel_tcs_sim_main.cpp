// SPDX-License-Identifier: GPL-3.0-or-later
// avrel_tcs_sim: the simulated TCS web host as a program, for ./run and for
// observers who rehearse a night. Prints the bound address as its only line
// on standard output, then serves until it is asked to stop (SIGINT or
// SIGTERM; on Windows also Ctrl+Break, its console closing or WM_CLOSE).

#include "avrel_tcs_sim.h"
#include "sim_coordinates.h"
#include "sim_stop_request.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDateTime>
#include <QPair>
#include <QStringList>

#include <cstdio>

namespace {

// Messages go to standard error, so standard output holds nothing but the address and a script can
// read it as a single line.
void fail(const QString &message)
{
    std::fprintf(stderr, "avrel_tcs_sim: %s\n", qUtf8Printable(message));
    std::fflush(stderr);
}

// The command line, read and checked.
struct Avrel_sim_options
{
    // read_options() overwrites this with the --port option's own default string, also 8642, so a
    // new default has to be entered in both places.
    quint16 port = 8642;
    QString bind;
    QString users_file; // empty: the demo accounts
    // In the order given on the command line. Each file replaces one profile, so of two direct
    // profiles the later one stays in force.
    QStringList horizon_files;
    double time_scale = 1;
    double slew_speed = Avrel_telescope_model::default_slew_speed;
    QDateTime utc; // invalid: the computer's clock
    // One entry for each --fault, pairing its endpoints with the fault they share. set_up()
    // applies the entries in command-line order.
    QList<QPair<QList<Avrel_sim_endpoint>, Avrel_sim_fault>> faults;
    QString schedule_file;
    bool verbose = false;
};

// Reads the options; --help and --version, and options it does not know,
// end the program here. False with *error for a bad value.
bool read_options(const QCoreApplication &app, Avrel_sim_options *options, QString *error)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Simulated TCS web host of the Avrel-1000 telescope. Prints the address it listens on "
                       "(ADDR:PORT) as its only line on standard output, then serves until SIGINT or "
                       "SIGTERM."));
    parser.addHelpOption();
    parser.addVersionOption();
    const QCommandLineOption port_option(QStringLiteral("port"),
                                         QStringLiteral("TCP port, 0 for a free one (default 8642)."),
                                         QStringLiteral("N"), QStringLiteral("8642"));
    const QCommandLineOption bind_option(QStringLiteral("bind"),
                                         QStringLiteral("Address to listen on (default 127.0.0.1)."),
                                         QStringLiteral("ADDR"), QStringLiteral("127.0.0.1"));
    const QCommandLineOption users_option(
        QStringLiteral("users"), QStringLiteral("Users file instead of the demo accounts."), QStringLiteral("FILE"));
    const QCommandLineOption horizon_option(
        QStringLiteral("horizon"),
        QStringLiteral("Horizon profile file; its first comment says whether it is the "
                       "\"reverse\" profile, else it is the direct one. May be repeated."),
        QStringLiteral("FILE"));
    const QCommandLineOption time_scale_option(
        QStringLiteral("time-scale"),
        QStringLiteral("Simulated seconds per real second (default 1, 0 stops the clock)."), QStringLiteral("X"),
        QStringLiteral("1"));
    // The default comes from the model's constant, but the help text spells it out as 3. Whoever
    // changes the constant must change the text too.
    const QCommandLineOption slew_speed_option(
        QStringLiteral("slew-speed"),
        QStringLiteral("Slew speed of each axis in degrees per wall-clock second, whatever the "
                       "time scale (default 3)."),
        QStringLiteral("DEG_PER_S"), QString::number(Avrel_telescope_model::default_slew_speed));
    const QCommandLineOption utc_option(
        QStringLiteral("utc"),
        QStringLiteral("Start the simulated clock at this UTC time, e.g. 2026-12-21T18:00:00 "
                       "(default: the computer's clock)."),
        QStringLiteral("DATETIME"));
    const QCommandLineOption fault_option(
        QStringLiteral("fault"),
        QStringLiteral("Fault on an endpoint: ENDPOINT:FAULT[,FAULT...] with ENDPOINT users, "
                       "state, command, horizon or all and FAULT %1. May be repeated.")
            .arg(sim_fault_forms()),
        QStringLiteral("FAULT"));
    const QCommandLineOption schedule_option(
        QStringLiteral("schedule"),
        QStringLiteral("Faults switched on and off over time: a file of lines START DURATION "
                       "ENDPOINT FAULT[,FAULT...], START and DURATION in wall-clock seconds "
                       "from the start. Each switch is written to standard error."),
        QStringLiteral("FILE"));
    const QCommandLineOption verbose_option(QStringLiteral("verbose"),
                                            QStringLiteral("Write each request to standard error (passwords masked)."));
    parser.addOptions({port_option, bind_option, users_option, horizon_option, time_scale_option, slew_speed_option,
                       utc_option, fault_option, schedule_option, verbose_option});
    // From here on value() gives either the text from the command line or the option's default
    // string, so the conversions below also run for options left out.
    parser.process(app);

    // Without this check a forgotten pair of dashes, as in "port 9000", would go unnoticed and the
    // server would start on the default port.
    if (!parser.positionalArguments().isEmpty()) {
        *error = QStringLiteral("unexpected argument <%1>").arg(parser.positionalArguments().first());
        return false;
    }
    bool ok = false;
    // Read as a wider type first, so that the range can be checked before the cast to 16 bits.
    // Cast unchecked, 70000 would become port 4464, and 65536 would become 0, which asks for any
    // free port.
    const uint port = parser.value(port_option).toUInt(&ok);
    if (!ok || port > 65535) {
        *error = QStringLiteral("--port wants a number from 0 to 65535");
        return false;
    }
    options->port = quint16(port);
    options->time_scale = parser.value(time_scale_option).toDouble(&ok);
    // The test is written as "not inside the range" because a NaN fails both comparisons and is
    // refused this way. Asking for "below 0 or above 1e6" would let it through. Zero is allowed
    // and holds the clock.
    if (!ok || !(options->time_scale >= 0 && options->time_scale <= 1e6)) {
        *error = QStringLiteral("--time-scale wants a number from 0 to 1000000");
        return false;
    }
    options->slew_speed = parser.value(slew_speed_option).toDouble(&ok);
    // Same form as above, again because of NaN, but here zero is refused: 0.5 and 90 pass, 0 and
    // 90.5 do not.
    if (!ok || !(options->slew_speed > 0 && options->slew_speed <= 90)) {
        *error = QStringLiteral("--slew-speed wants degrees per second, above 0 and at most 90");
        return false;
    }
    // Without the option options->utc stays invalid, which is how set_up() knows to leave the
    // clock alone.
    if (parser.isSet(utc_option)) {
        if (!sim_utc_from_text(parser.value(utc_option), &options->utc)) {
            *error = QStringLiteral("--utc wants an ISO date and time, e.g. 2026-12-21T18:00:00");
            return false;
        }
    }
    for (const QString &text : parser.values(fault_option)) {
        QList<Avrel_sim_endpoint> endpoints;
        Avrel_sim_fault fault;
        // On failure the parser's own message in *error is what main() prints. The endpoints and
        // the fault are fresh in each round, so one --fault carries nothing over to the next.
        if (!parse_sim_fault_option(text, &endpoints, &fault, error))
            return false;
        options->faults.append(qMakePair(endpoints, fault));
    }
    options->bind = parser.value(bind_option);
    options->users_file = parser.value(users_option);
    options->horizon_files = parser.values(horizon_option);
    options->schedule_file = parser.value(schedule_option);
    options->verbose = parser.isSet(verbose_option);
    return true;
}

// Loads the files the options name and sets the simulator up; false with
// sim->error() when a file is refused.
bool set_up(Avrel_tcs_sim *sim, const Avrel_sim_options &options)
{
    // With no name given, the accounts the constructor loaded stay. On any refusal below, the
    // simulator is left partly set up, which does no harm because main() then exits without
    // serving.
    if (!options.users_file.isEmpty() && !sim->load_users(options.users_file))
        return false;
    for (const QString &file : options.horizon_files) {
        if (!sim->load_horizon(file))
            return false;
    }
    if (options.utc.isValid())
        sim->set_utc(options.utc);
    for (const auto &fault : options.faults) {
        for (Avrel_sim_endpoint endpoint : fault.first)
            sim->set_fault(endpoint, fault.second);
    }
    // Loaded before serve() calls start(), so the schedule's clock begins with the serving and the
    // START times in the file count from there. The report is switched on only with a schedule,
    // because only scheduled faults produce events.
    if (!options.schedule_file.isEmpty()) {
        if (!sim->load_schedule(options.schedule_file))
            return false;
        sim->set_fault_report(true);
    }
    // These three are set even when the options were left out, since the options then hold their
    // defaults. The numbers have already passed the range checks in read_options().
    sim->set_time_scale(options.time_scale);
    sim->set_slew_speed(options.slew_speed);
    sim->set_verbose(options.verbose);
    return true;
}

// Serves until asked to stop; the exit code.
int serve(Avrel_tcs_sim *sim, const Avrel_sim_options &options)
{
    // Before the server threads exist.
    prepare_sim_stop_request();

    // On failure nothing has been written to standard output, so a caller waiting for the address
    // sees the stream end and exit code 1.
    if (!sim->start(options.port, options.bind)) {
        fail(sim->error());
        return 1;
    }
    // Asked only after start(), because with --port 0 the real port number is not known until the
    // socket is bound.
    std::fprintf(stdout, "%s\n", qUtf8Printable(sim->host()));
    // Standard output to a pipe is buffered in blocks. Without the flush a script would not see
    // the address while this process sits in the wait below.
    std::fflush(stdout);

    // Blocks the main thread. Requests are meanwhile served on the simulator's own threads.
    wait_for_sim_stop_request();
    // Releases delayed and hanging requests, so the program need not wait out a long fault before
    // it exits.
    sim->stop();
    return 0;
}

} // namespace

// The exit code is 1 for a bad option, a refused file or an address that cannot be bound, and 0
// after a requested stop.
int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("avrel_tcs_sim"));
    // Must be set before read_options(), because --version prints it and ends the program inside
    // the parser.
    QCoreApplication::setApplicationVersion(QStringLiteral(AVREL_VERSION));

    Avrel_sim_options options;
    QString error;
    if (!read_options(app, &options, &error)) {
        fail(error);
        return 1;
    }
    // Built only after the options are read, so --help or a bad value ends the program before the
    // default data is loaded. Declared after app, it is also destroyed, and thereby stopped,
    // before app.
    Avrel_tcs_sim sim;
    if (!set_up(&sim, options)) {
        fail(sim.error());
        return 1;
    }
    return serve(&sim, options);
}
