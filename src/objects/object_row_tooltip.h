// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

struct Avrel_target_altitude;

// The tooltip of an object row: its hour angle, zenith distance, altitude
// and airmass now, one per line; below the horizon (whose zenith distance
// at the object's azimuth is given, in degrees) a line "below the horizon"
// instead of the airmass.
QString object_row_tooltip(const Avrel_target_altitude &where, double horizon_zenith);

// An hour angle in hours as a signed "+hh:mm:ss", rounded to the second.
QString hour_angle_text(double hours);
