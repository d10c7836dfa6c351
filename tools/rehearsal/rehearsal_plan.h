// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// The faults of a rehearsal night, in wall-clock seconds from its start.
struct Avrel_planned_fault
{
    double start = 0.0;
    double duration = 0.0;
    QString option; // as the simulator's fault option takes it: "state:status=500"
    double end() const { return start + duration; }
};

// "every:W" draws one fault every W seconds, each lasting fault_duration,
// from the kinds below on the state or command script; none starts in the
// last quiet_end seconds of the night. Same seed, same plan.
QList<Avrel_planned_fault> random_fault_plan(double night_seconds, double every, quint32 seed,
                                             double fault_duration = 20.0, double quiet_end = 90.0);

// The kinds random_fault_plan draws from.
QStringList random_fault_kinds();

// Reads --faults: "every:W", "schedule:FILE" (the simulator's schedule
// file) or "none". Empty with *error on a bad value.
QList<Avrel_planned_fault> fault_plan_from_option(const QString &value, double night_seconds, quint32 seed,
                                                  QString *error);
