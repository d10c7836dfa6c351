// SPDX-License-Identifier: GPL-3.0-or-later
#include "rehearsal_plan.h"

#include "sim_schedule.h"

#include <QRandomGenerator>

// Turns the --faults option into a list of timed faults. An every:W value is checked and handed to
// the seeded generator, which picks from this list by index, so reordering or extending the list
// changes the plan a given seed yields. A schedule:FILE value is read and copied entry by entry
// instead.
QStringList random_fault_kinds()
{
    return {QStringLiteral("status=500"), QStringLiteral("hang"),         QStringLiteral("trickle=1000"),
            QStringLiteral("reset"),      QStringLiteral("body=garbage"), QStringLiteral("oversize=8")};
}

// With a 600 s night, every = 120 and quiet_end = 90, starts run up to 510 inclusive: 120, 240,
// 360 and 480.
QList<Avrel_planned_fault> random_fault_plan(double night_seconds, double every, quint32 seed, double fault_duration,
                                             double quiet_end)
{
    QList<Avrel_planned_fault> plan;
    // A step of zero or less would never carry the loop past its end.
    if (every <= 0.0)
        return plan;
    QRandomGenerator random(seed);
    const QStringList kinds = random_fault_kinds();
    const QStringList endpoints{QStringLiteral("state"), QStringLiteral("command")};
    for (double start = every; start <= night_seconds - quiet_end; start += every) {
        Avrel_planned_fault fault;
        fault.start = start;
        fault.duration = fault_duration;
        // Each fault takes two draws, endpoint first and then kind; swapping them would change the
        // plans of existing seeds.
        const QString endpoint = endpoints.at(static_cast<int>(random.bounded(2u)));
        fault.option = endpoint + QLatin1Char(':')
            + kinds.at(static_cast<int>(random.bounded(static_cast<quint32>(kinds.size()))));
        plan.append(fault);
    }
    return plan;
}

QList<Avrel_planned_fault> fault_plan_from_option(const QString &value, double night_seconds, quint32 seed,
                                                  QString *error)
{
    if (value.startsWith(QLatin1String("every:"))) {
        bool ok = false;
        const double every = value.mid(6).toDouble(&ok);
        if (!ok || every <= 0.0) {
            *error = QStringLiteral("--faults every:W takes a number of seconds above 0");
            return {};
        }
        return random_fault_plan(night_seconds, every, seed);
    }
    if (value.startsWith(QLatin1String("schedule:"))) {
        Avrel_sim_schedule schedule;
        if (!read_sim_schedule(value.mid(9), &schedule, error))
            return {};
        QList<Avrel_planned_fault> plan;
        for (const Avrel_sim_timed_fault &entry : schedule)
            plan.append({entry.start_s, entry.duration_s, entry.text});
        return plan;
    }
    // Also returns an empty list, but leaves *error untouched, which tells it from a bad value.
    if (value == QLatin1String("none"))
        return {};
    *error = QStringLiteral("--faults takes every:W, schedule:FILE or none");
    return {};
}
