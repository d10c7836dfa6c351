// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QJsonObject>
#include <QList>
#include <QString>
#include <QVector>

// What a rehearsal night measured. Times are wall-clock seconds from the
// start of the night unless named otherwise.
struct Avrel_rehearsal_report
{
    int targets_tried = 0;
    int targets_tracked = 0;
    int stops_pressed = 0;
    int stops_obeyed = 0;
    int faults_injected = 0;
    int recoveries = 0;
    double max_recovery_s = 0.0;
    double max_poll_gap_s = 0.0;
    double max_stall_ms = 0.0;
    double rss_start_mb = 0.0;
    double rss_end_mb = 0.0;
    double rss_max_mb = 0.0;
    // The start and end figures split into anonymous memory (heap, stacks)
    // and file-backed pages (libraries, fonts), which grow for different
    // reasons.
    double rss_anon_start_mb = 0.0;
    double rss_anon_end_mb = 0.0;
    double rss_file_start_mb = 0.0;
    double rss_file_end_mb = 0.0;
    int password_leaks = 0;
    int boxes_open_max = 0;
    QStringList errors; // "T s: what happened"

    // Each fault as it was played: when it was on, when a valid state reply
    // followed (-1: none), and how many state requests met it.
    struct Fault
    {
        QString what;
        double start_s = 0.0;
        double end_s = 0.0;
        double recovered_s = -1.0;
        int state_requests_during = 0;
        // Resident memory after malloc_trim at its start and at its
        // recovery (or the night's end), in MB.
        double anon_before_mb = 0.0;
        double file_before_mb = 0.0;
        double anon_after_mb = 0.0;
        double file_after_mb = 0.0;
    };
    QList<Fault> faults;

    // The night itself, for the report's head.
    double hours = 0.0;
    double time_scale = 0.0;
    double wall_s = 0.0;

    QJsonObject to_json() const;
    QString to_markdown() const;
};

// What the faults of one kind left in memory: the first of them, and all
// the later ones together (MB, after minus before). A cache that a fault
// fills once shows in the first and not in the later ones.
struct Avrel_fault_memory
{
    QString kind;
    int count = 0;
    double first_anon_mb = 0.0;
    double first_file_mb = 0.0;
    double later_anon_mb = 0.0;
    double later_file_mb = 0.0;
};
// By kind, in the order each kind first came.
QList<Avrel_fault_memory> memory_by_fault_kind(const QList<Avrel_rehearsal_report::Fault> &faults);

// A stretch of the night during which polling is not judged: from a
// fault's start to the first valid state reply after its end (or to the
// end of the night when none came).
struct Avrel_time_span
{
    double from = 0.0;
    double to = 0.0;
};

// The longest wall-clock time without a state request while polling runs
// (from polling_start to night_end), leaving out every gap that overlaps an
// excluded span. requests must be sorted.
double longest_poll_gap(const QVector<double> &requests, double polling_start, double night_end,
                        const QList<Avrel_time_span> &excluded);

// How often needle occurs in haystack (non-overlapping); 0 for a needle
// shorter than two characters, which would match everywhere.
int count_occurrences(const QByteArray &haystack, const QByteArray &needle);
