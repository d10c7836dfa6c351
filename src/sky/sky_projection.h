// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "objects/avrel_object.h"
#include "objects/horizontal.h"

#include <cmath>

// The chart's projections and the per-entry positions, without a widget.
// Azimuth and zenith distance are in arcseconds (azimuth from south
// toward west); pixels are widget coordinates of a square chart whose
// side is chart_size, with the zenith at its centre.

struct Avrel_sky_point
{
    int x = 0;
    int y = 0;
    // False when the input was not a finite number or the point would lie
    // so far outside any window that its pixel does not fit an int safely;
    // such a point is never drawn.
    bool ok = false;
};

// Pixels beyond this distance from the chart's corner are treated as
// unprojectable: painting far beyond the window gains nothing, and every
// integer conversion stays well inside the int range.
constexpr double sky_pixel_limit = 1.0e6;

// Zenith distance from which entries are left off the chart (86 degrees).
constexpr double sky_hidden_zenith = 309600.0;

// Default view: azimuthal equidistant, south at the bottom, west at the
// right. KRV view: orthographic, south at the top, west at the right.
Avrel_sky_point sky_projection(int chart_size, bool krv_view, double azimuth, double zenith_distance);

// The point before it is cut to a pixel: the pixel's x is u truncated
// toward zero plus half the chart's side (in whole pixels), its y the same
// of v. A pixel can change only where u or v crosses a whole number.
struct Avrel_sky_plane
{
    double u = 0.0;
    double v = 0.0;
};
inline Avrel_sky_plane sky_plane(int chart_size, bool krv_view, const Avrel_horizontal_detail &at)
{
    const double c = chart_size / 2;
    if (krv_view) {
        const double s = at.sin_zenith;
        return {at.sin_azimuth * s * c + 0.5, 0.5 - s * c * at.cos_azimuth};
    }
    const double e = at.zenith_distance * c / 324000.0;
    return {at.sin_azimuth * e + 0.5, at.cos_azimuth * e + 0.5};
}

inline Avrel_sky_point sky_point(int chart_size, const Avrel_sky_plane &plane)
{
    // Truncation toward zero, refused when a part is not a usable pixel
    // (which a NaN is not either).
    Avrel_sky_point point;
    if (!(std::fabs(plane.u) <= sky_pixel_limit) || !(std::fabs(plane.v) <= sky_pixel_limit))
        return point;
    const int c = chart_size / 2;
    point.x = static_cast<int>(plane.u) + c;
    point.y = static_cast<int>(plane.v) + c;
    point.ok = true;
    return point;
}

// The same from a position whose sines and cosines are already known.
// Inline: the chart projects every entry of the list with it.
inline Avrel_sky_point sky_projection(int chart_size, bool krv_view, const Avrel_horizontal_detail &at)
{
    return sky_point(chart_size, sky_plane(chart_size, krv_view, at));
}

// The most pixels per radian of arc on the sky by which the projection
// moves a point anywhere up to sky_hidden_zenith, in any direction: what
// bounds how fast a circle can move on the chart.
double sky_largest_stretch(int chart_size, bool krv_view);

// A pixel of the chart; (-1, -1) for none.
struct Avrel_sky_pixel
{
    int x = -1;
    int y = -1;
    bool operator==(const Avrel_sky_pixel &other) const { return x == other.x && y == other.y; }
    bool operator!=(const Avrel_sky_pixel &other) const { return !(*this == other); }
};

// Marker sizes by chart size: cross arm length, the open gap at the
// cross's centre, the telescope circle's offset and the small radius.
struct Avrel_marker_sizes
{
    int arm = 0;
    int gap = 0;
    int circle_offset = 0;
    int radius = 0;
};
Avrel_marker_sizes marker_sizes(int chart_size);

// Writes azimuth, zenith_distance, screen_x and screen_y of an object
// entry for the current sidereal time with the plain formula; entries at
// 86 degrees or more and unprojectable entries get (-1, -1).
void place_object(Avrel_object &entry, int chart_size, bool krv_view);
// The same for every entry; comments get (-1, -1).
void update_object_positions(const Avrel_objects &objects, int chart_size, bool krv_view);

// An entry is drawn and can be picked only with both pixel coordinates
// above 0.
inline bool is_visible(const Avrel_object &entry)
{
    return entry.screen_x > 0 && entry.screen_y > 0;
}
