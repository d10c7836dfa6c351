// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "objects/avrel_object.h"
#include "objects/horizontal_terms.h"
#include "sky/sky_projection.h"

#include <cstdint>
#include <vector>

// The chart's positions of the objects list, kept between repaints in the
// chart's own arrays (list order); the records are read only when the list
// window tells of a change. Each entry's terms that do not depend on the
// sidereal time are computed once for its RA and Dec.
//
// Each entry also keeps the sidereal time until which its pixel cannot
// change: its distance to the nearest pixel edge (or to the 86 degree cut)
// over the fastest its point can move on the chart, the sky's 15
// arcseconds per second times cos(Dec) times the projection's largest
// stretch. A small forward step of the sidereal time computes only the
// entries whose time has passed. A step back, a jump, a new size or view
// computes every entry, over several threads when the list is long.
class Avrel_sky_positions
{
public:
    using Pixel = Avrel_sky_pixel;
    struct Move
    {
        Pixel from;
        Pixel to;
        // The entry's index; -1 for one that left the list.
        int index = -1;
    };

    // The longest forward step of the sidereal time, in seconds, that is
    // followed entry by entry; a longer one is a jump.
    static constexpr double small_step = 600.0;

    // Brings every entry's pixel to what the formula gives for the given
    // sidereal time, chart and view. Returns whether anything was to be
    // done.
    bool update(const Avrel_objects &objects, int chart_size, bool krv_view, double sidereal);
    // Makes the next update() take the list as it is then, matching each
    // record with the entry it had and looking at its RA, Dec and comment
    // flag. Until then the list is not read.
    void recheck() { list_told = true; }

    // For every entry: the centre of its circle, or (-1, -1) when none is
    // drawn (a comment, or an entry that is not visible).
    const std::vector<Pixel> &circles() const { return pixels; }
    int count() const { return static_cast<int>(pixels.size()); }
    // Counts every update() that computed; a layer drawn from circles()
    // tells by it whether moves() bring it up to date.
    std::uint64_t revision() const { return revision_count; }
    // What the last update() changed: true when it changed too much (or
    // the list itself) to tell it by moves.
    bool moved_all() const { return all_moved; }
    // Whether the last update() took a changed list: the indices moved.
    bool list_revised() const { return took_list; }
    const std::vector<Move> &moves() const { return changed; }
    // How many entries the last update() computed.
    std::size_t computed() const { return computed_count; }

private:
    enum Kind : unsigned char { object, comment, new_object };

    void take_list(const Avrel_objects &objects);
    bool take_list_in_place(const Avrel_objects &objects);
    // Computes the entries from begin to end, all or only those whose time
    // has passed, and notes their moves.
    std::size_t compute_range(std::size_t begin, std::size_t end, bool all, std::vector<Move> &moves);
    // Inline: called for every entry computed.
    void note_move(std::vector<Move> &moves, const Pixel &from, const Pixel &to, int index) const
    {
        if (from == to || moves.size() > move_limit)
            return;
        moves.push_back({from, to, index});
    }

    // Per entry, in list order.
    std::vector<const Avrel_object *> records;
    std::vector<double> ra;
    std::vector<double> dec;
    std::vector<Avrel_equatorial_terms> terms;
    std::vector<Kind> kinds;
    std::vector<Pixel> pixels;
    // The sidereal time, on the clock below, up to which the pixel stands.
    std::vector<double> valid_until;

    // What the update being made computes with.
    Avrel_sidereal_terms now;
    int chart = 0;
    bool krv = false;
    // Pixels per second of time per arcsecond per second of motion.
    double pixel_rate = 0.0;

    std::vector<Move> changed;
    std::size_t move_limit = 0;
    bool all_moved = true;
    bool took_list = false;
    bool valid = false;
    bool list_told = true;
    int drawn_chart_size = 0;
    bool drawn_krv = false;
    double drawn_sidereal = -1.0;
    // The sidereal time without its daily wrap, as the entries' times are.
    double clock = 0.0;
    std::uint64_t revision_count = 0;
    std::size_t computed_count = 0;
};
