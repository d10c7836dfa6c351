// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "objects/horizon_profile.h"

#include <QByteArray>

// What one reply of the horizon script holds. Which profile it fills is
// decided by its own leading comments, not by the query that asked for it.
struct Avrel_horizon_reply
{
    bool reverse = false;
    int count = 0;
    Avrel_horizon_points points;
};

// Reads the reply's bytes line by line as the script writes them: lines
// beginning with '#' are comments (the first ones may name the profile),
// any other line is a point "azimuth-from-north altitude ...". Missing or
// unreadable numbers count as 0; points after the 360th are ignored.
Avrel_horizon_reply parse_horizon_reply(const QByteArray &bytes);

// The zenith distance used when a point is projected as it is loaded, in
// arcseconds: points below 89.99 degrees are kept just inside the rim.
double horizon_load_zenith(double zenith_distance_degrees);
