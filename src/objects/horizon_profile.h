// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>

// One point of a horizon profile: azimuth in degrees in the chart's
// convention (0 is south, toward west, 0 to 360), zenith distance in
// degrees, and the pixel where the last projection put it.
struct Avrel_horizon_point
{
    int x = 0;
    int y = 0;
    double azimuth = 0.0;
    double zenith_distance = 0.0;
    // False while the last projection could not place the point; segments
    // from or to it are not drawn.
    bool ok = false;
};

constexpr int horizon_capacity = 360;
using Avrel_horizon_points = std::array<Avrel_horizon_point, horizon_capacity>;
