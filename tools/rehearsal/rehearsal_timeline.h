// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QImage>
#include <QList>
#include <QString>
#include <QVector>

// What the timeline picture shows, on the simulated clock (hours from the
// start of the night).
struct Avrel_timeline_data
{
    struct Mode_sample
    {
        double hour;
        QString mode;
    };
    struct Span
    {
        double from_hour;
        double to_hour;
        QString label;
    };
    struct Value
    {
        double hour;
        double value;
    };

    double hours = 12.0;
    QVector<Mode_sample> modes; // the telescope's mode, sampled
    QVector<Span> faults; // each fault, while it was on
    QVector<Value> poll_intervals; // seconds since the previous state request
    QVector<Value> rss_mb; // resident memory
    QVector<Value> worst_stall_ms; // worst event-loop stall of each simulated minute
};

// Rows: telescope mode, faults, state-request cadence, RSS, worst stall.
QImage draw_timeline(const Avrel_timeline_data &data, int width = 1400);
