// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "objects/target_altitude.h"
#include "sky/night_sky.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <vector>

// The night plan: for each listed object, when it stands above the
// telescope's horizon tonight, and where it stands now. Objects are placed
// by the site's own conversion at the clock's sidereal estimate of each
// instant, and "above" is below_horizon's rule against the profile of the
// side in force now, applied to the whole night.

// What every row of one night shares.
struct Avrel_night_context
{
    Avrel_night night;
    // Sunset to sunrise in steps of sample_step_ms, the last one cut short
    // at sunrise, with the clock's sidereal estimate at each.
    std::vector<qint64> instants;
    std::vector<double> sidereal;
    Avrel_horizon_lookup horizon;
    bool reverse_side = false;
    // The Moon at each instant, and at the night's middle.
    std::vector<double> moon_altitude;
    Avrel_body_place moon_middle;
    double moon_fraction = 0.0;
};

// The search step: crossings between samples are found by bisection to
// the second; a time above the horizon shorter than a step may be missed.
constexpr qint64 sample_step_ms = 5 * 60 * 1000;

Avrel_night_context night_context(const Avrel_night &night, const Avrel_horizon_lookup &horizon, bool reverse_side);

// Whether an object (RA in seconds of time, Dec in arcseconds) stands
// above the horizon at a sidereal time in seconds.
bool above_horizon(double ra, double dec, double sidereal, const Avrel_horizon_lookup &horizon);

// One time above the horizon within the night; from_sunset and
// to_sunrise mark the ends that are the night's, not crossings.
struct Avrel_up_time
{
    qint64 rise = 0;
    qint64 set = 0;
    bool from_sunset = false;
    bool to_sunrise = false;
};

// What a row computes once per night.
struct Avrel_night_row
{
    std::vector<Avrel_up_time> up;
    // The upper culmination nearest the night's middle.
    qint64 transit = 0;
    // Degrees; NaN when the night has no astronomical darkness.
    double darkness_altitude = 0.0;
    // Degrees, from the Moon at the night's middle.
    double moon_angle = 0.0;
};

Avrel_night_row night_row(double ra, double dec, const Avrel_night_context &context);

// What a row computes again each minute.
struct Avrel_now_row
{
    Avrel_target_altitude where;
    bool below = true;
    // Seconds from now (or from sunset, before the night) to the next set
    // or sunrise; 0 while the object is below the horizon.
    double time_left = 0.0;
};

Avrel_now_row now_row(double ra, double dec, const Avrel_night_row &night, const Avrel_night_context &context,
                      double sidereal_now, qint64 now_ms);

// The altitude of an object, and that of the horizon at its azimuth, at
// each instant of the night (degrees).
struct Avrel_altitude_track
{
    std::vector<double> altitude;
    std::vector<double> horizon_altitude;
};
Avrel_altitude_track altitude_track(double ra, double dec, const Avrel_night_context &context);

// One row of the table.
struct Avrel_plan_row
{
    int entry = -1;
    QString name;
    QString ra_text;
    QString dec_text;
    double ra = 0.0;
    double dec = 0.0;
    bool night_known = false;
    bool now_known = false;
    Avrel_night_row night;
    Avrel_now_row now;
};

enum class Plan_column {
    name,
    ra,
    dec,
    hour_angle,
    zenith,
    airmass,
    rises,
    transits,
    sets,
    time_left,
    highest,
    moon,
    count
};
constexpr int plan_column_count = static_cast<int>(Plan_column::count);
bool is_now_column(Plan_column column);

QStringList plan_header_texts();
// A name as the table and the chart show it: a list row may be megabytes
// long, laying out which would stall every repaint. The CSV keeps it whole.
QString plan_shown_name(const QString &name);
// The cell's text; times in the site's zone (UTC+3).
QString plan_cell_text(const Avrel_plan_row &row, Plan_column column);
// The cell's tooltip: its time in UTC; empty for other cells.
QString plan_cell_tooltip(const Avrel_plan_row &row, Plan_column column);

// Rows in the order of the column's values (not texts), ascending or not;
// rows not yet computed go last either way. Ties keep list order.
std::vector<int> plan_sort_order(const std::vector<Avrel_plan_row> &rows, Plan_column column, bool ascending);

// The CSV file of the plan: the byte-order mark and the header line, then
// rows; times in ISO 8601 UTC, numbers with a decimal point.
QByteArray plan_csv_header(const QByteArray &line_end);
QByteArray plan_csv_row(const Avrel_plan_row &row, const QByteArray &line_end);
