// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <vector>

// The lines of the chart's hour-angle and declination grid, as pixels of
// a chart of the given size and view, in the order they are drawn. The
// grid's points pass through the sidereal time, so the lines are those of
// the current one (which moves them by rounding only, if at all).
struct Avrel_grid_segment
{
    int x1 = 0;
    int y1 = 0;
    int x2 = 0;
    int y2 = 0;
    // The black pen (hour lines and the equator), else the gray one.
    bool black = true;
    bool operator==(const Avrel_grid_segment &other) const
    {
        return x1 == other.x1 && y1 == other.y1 && x2 == other.x2 && y2 == other.y2 && black == other.black;
    }
};

std::vector<Avrel_grid_segment> hadec_grid_segments(int chart_size, bool krv_view);
