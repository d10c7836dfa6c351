// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "objects/horizontal.h"
#include "tcs/state_reply.h"

#include <QList>
#include <QString>

#include <optional>

class Avrel_object;

// What a state reply changes in the main window's picture of the telescope,
// decided without any widget. A field without a value had no line in the
// reply and keeps what it held. Units are those of the telescope record:
// ra and hour_angle in seconds of time, every other angle in arcseconds.

// One "Level" line that is to be shown: a standard-output line, the level
// label and the command buttons.
struct Avrel_level_step
{
    // The reply user when the line came: the TCS's "User" value if one came
    // before it, else the active user name.
    QString user;
    // The level as the TCS sent it; the buttons follow this one.
    int level = 0;
    // The level label's and user_level's value, 1 to 5.
    int shown_level = 0;
};

// The level last shown, before the reply.
struct Avrel_level_before
{
    QString user_name;
    int user_level = 0;
    // Nothing shown since start, Set or a failed read: the next "Level"
    // line is shown whatever its value.
    bool level_unshown = true;
};

struct Avrel_state_step
{
    // The telescope record.
    std::optional<double> ra;
    std::optional<double> dec;
    std::optional<double> hour_angle;
    // Also read_azimuth and read_zenith, where the marker's extrapolation
    // starts from.
    std::optional<double> azimuth;
    std::optional<double> zenith_distance;

    // Seconds in [0, 86400); none when the reply's value is missing or not
    // a finite number.
    std::optional<double> sidereal_time;
    std::optional<bool> tel_flip;
    // Hour-angle rate in seconds of time per second, declination rate in
    // arcseconds per second, as sent.
    std::optional<double> vha;
    std::optional<double> vdec;
    std::optional<double> off_ha;
    std::optional<double> off_dec;

    // The object the TCS holds.
    std::optional<QString> object_name;
    std::optional<QString> ra2000_text;
    std::optional<QString> dec2000_text;
    // Parallactic angle as text and as degrees.
    std::optional<QString> pa_text;
    std::optional<double> pa;

    std::optional<QString> tcs_mode;
    std::optional<QString> tel_mode;

    // The reply named a user: the connection is on.
    bool user_seen = false;
    // In reply order; a level equal to the one shown is no step.
    QList<Avrel_level_step> level_steps;
    bool state_ok = false;
};

// The reply's entries applied in reply order over the level shown before.
// The order matters: a "Level" line is shown under the user of the last
// "User" line before it, and each "Level" line is compared with the level
// the previous one left.
Avrel_state_step state_step(const Avrel_state_reply &reply, const Avrel_level_before &before);

// Where the telescope was last read and how it moves.
struct Avrel_marker_reading
{
    bool state_ok = false;
    QString tel_mode;
    double vha = 0.0;
    double vdec = 0.0;
    bool tel_flip = false;
    double pa = 0.0;
    double read_azimuth = 0.0;
    double read_zenith = 0.0;
    // Milliseconds since that reading.
    qint64 elapsed_ms = 0;
};

struct Avrel_marker_step
{
    // Horizontal rates in arcseconds per second, once the telescope is
    // found moving fast enough to compute them.
    std::optional<Avrel_horizontal> rates;
    // The marker's new position, when it moves far enough to be worth a
    // repaint; otherwise the marker stays and the view timer stops.
    std::optional<Avrel_horizontal> position;
};

// The telescope's marker between polls, extrapolated from the last reading.
// The telescope record gives the declination and zenith distance that the
// rates are converted at. A flipped telescope moves opposite to its
// declination rate.
Avrel_marker_step marker_step(const Avrel_marker_reading &reading, const Avrel_object &telescope);

// Share of the horizontal rates that the marker moves by: it lags the
// telescope rather than overshooting it before the next poll.
constexpr double marker_rate_share = 0.9;
