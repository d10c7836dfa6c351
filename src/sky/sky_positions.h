// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "objects/avrel_object.h"
#include "objects/horizontal_terms.h"

#include <cstdint>
#include <vector>

// The chart's positions of the objects list kept between repaints. Each
// entry's terms that do not depend on the sidereal time are computed once
// for its RA and Dec. All positions are computed again when the sidereal
// time, the chart size or the view changed; when only the list changed,
// only the entries that are new or changed are. Between two state replies
// the sidereal time stays the same, so the view timer's repaints find
// nothing to do here, and an edit of a long list costs little.
class Avrel_sky_positions
{
public:
    struct Pixel
    {
        int x = -1;
        int y = -1;
        bool operator==(const Pixel &other) const { return x == other.x && y == other.y; }
        bool operator!=(const Pixel &other) const { return !(*this == other); }
    };
    struct Move
    {
        Pixel from;
        Pixel to;
    };

    // Brings every entry's azimuth, zenith distance and screen position to
    // what update_object_positions() would write for the given sidereal
    // time, when anything they depend on changed since the last call.
    // Returns whether anything was to be done.
    bool update(const Avrel_objects &objects, int chart_size, bool krv_view, double sidereal);
    // Makes the next update() look at every record's RA, Dec and comment
    // flag, to find one changed in place. Entries added, removed or
    // replaced are noticed without it.
    void recheck() { recheck_values = true; }

    // For every entry: the centre of its circle, or (-1, -1) when none is
    // drawn (a comment, or an entry that is not visible).
    const std::vector<Pixel> &circles() const { return pixels; }
    // Counts every update() that computed; a layer drawn from circles()
    // tells by it whether moves() bring it up to date.
    std::uint64_t revision() const { return revision_count; }
    // What the last update() changed: true when it changed too much (or
    // the list itself) to tell it by moves.
    bool moved_all() const { return all_moved; }
    const std::vector<Move> &moves() const { return changed; }

private:
    // What an entry's position was computed from. The terms of the
    // default entry are those of RA 0 and Dec 0.
    struct Entry
    {
        double ra = 0.0;
        double dec = 0.0;
        Avrel_equatorial_terms terms;
        bool no_coords = true;
    };

    bool same_list(const Avrel_objects &objects) const;
    // Computes the record's position into it, entry and pixel.
    void compute(Avrel_object &record, Entry &entry, Pixel &pixel, const Avrel_sidereal_terms &now,
                 int chart_size, bool krv_view) const;
    void note_move(const Pixel &from, const Pixel &to);

    // Apart from the entries, so that comparing them reads little memory.
    std::vector<const Avrel_object *> records;
    std::vector<Entry> entries;
    std::vector<Pixel> pixels;
    std::vector<Move> changed;
    std::size_t move_limit = 0;
    bool all_moved = true;
    bool valid = false;
    bool recheck_values = false;
    int drawn_chart_size = 0;
    bool drawn_krv = false;
    double drawn_sidereal = -1.0;
    std::uint64_t revision_count = 0;
};
