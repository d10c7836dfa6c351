// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "objects/avrel_object.h"
#include "sky/sky_projection.h"

#include <cstdint>
#include <vector>

// Squared pixel distance up to which a press picks an entry (a distance
// below 10 pixels).
constexpr long long sky_pick_limit = 99;

// The list index of the entry nearest to the press at (x, y) within the
// pick distance, from the positions stored in the records; -1 when none is
// near. Comments and entries off the chart are never picked; of two
// entries at the same distance the earlier one wins. The chart itself
// picks through Avrel_pick_grid, by the same rule.
int pick_object(const Avrel_objects &objects, int x, int y, int chart_size, int second_size);

// The chart's pixels sorted into square buckets, so that a press looks at
// the few entries near it instead of the whole list. Kept in step with the
// pixels by their moves; built again after anything else.
class Avrel_pick_grid
{
public:
    // Sorts every entry with a pixel into its bucket.
    void build(const std::vector<Avrel_sky_pixel> &pixels);
    // Whether build() must run before the next pick.
    bool is_stale() const { return stale; }
    void make_stale() { stale = true; }
    // Takes entry index from one pixel to another; (-1, -1) is none.
    void move(int index, const Avrel_sky_pixel &from, const Avrel_sky_pixel &to);
    // pick_object's choice among the pixels the grid was built from.
    int pick(const std::vector<Avrel_sky_pixel> &pixels, int x, int y, int chart_size, int second_size) const;

private:
    // The bucket of a pixel, or -1 when it lies outside the grid.
    int bucket_of(const Avrel_sky_pixel &pixel) const;

    static constexpr int bucket_shift = 4;
    // Pixels this far out lie beyond any window; the few such are looked
    // at on every press.
    static constexpr int grid_reach = 1 << 14;
    int columns = 0;
    int rows = 0;
    // Each bucket's entries in list order, so that the earlier of two wins
    // by the order they are looked at.
    std::vector<std::vector<int>> buckets;
    std::vector<int> outside;
    bool stale = true;
};
