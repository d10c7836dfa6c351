// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "objects/avrel_object.h"
#include "objects/horizontal_terms.h"
#include "sky/sky_projection.h"

#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <new>
#include <utility>
#include <vector>

// The latest float not after the given time: a kept time then never lets
// an entry wait past the time computed for it. The infinities stay; a NaN
// gives minus infinity, due at once. Inline: called for every entry
// computed.
inline float sky_time_down(double time)
{
    constexpr float largest = std::numeric_limits<float>::max();
    constexpr float infinite = std::numeric_limits<float>::infinity();
    if (!(time >= -static_cast<double>(largest)))
        return -infinite;
    if (time > static_cast<double>(largest))
        return time == std::numeric_limits<double>::infinity() ? infinite : largest;
    float down = static_cast<float>(time);
    // Rounded up by half the times: then the next float toward minus
    // infinity, without a branch that would miss as often.
    const bool over = static_cast<double>(down) > time;
    std::uint32_t bits;
    std::memcpy(&bits, &down, sizeof bits);
    if (down > 0.0f)
        bits -= over;
    else if (down < 0.0f)
        bits += over;
    else if (over)
        bits = 0x80000001u;
    std::memcpy(&down, &bits, sizeof down);
    return down;
}

// The chart's positions of the objects list, kept between repaints in the
// chart's own arrays (list order); the records are read only when the list
// window tells of a change. A long list makes the arrays' size count: they
// keep 29 bytes per entry (RA and Dec 16, the kind 1, the pixel 8, the
// time 4), and the copy of the list shares the list window's buffer until
// that list changes. The sines and cosines of RA and Dec are not kept
// (32 bytes): each entry computed takes them again.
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
    // An allocator whose growth leaves the new elements as the memory had
    // them: a list read appends a million entries, and their first writes
    // (and the page faults they bring) then fall to the threads that fill
    // them instead of to a fill on the caller's thread. Only for the
    // arrays' plain types, and every grown element is written before it
    // is read.
    template <typename T>
    struct Growth_allocator : std::allocator<T>
    {
        template <typename U>
        struct rebind
        {
            using other = Growth_allocator<U>;
        };
        Growth_allocator() = default;
        template <typename U>
        Growth_allocator(const Growth_allocator<U> &) noexcept
        { }
        template <typename U>
        void construct(U *) noexcept
        { }
        template <typename U, typename... Args>
        void construct(U *place, Args &&...args)
        {
            ::new (static_cast<void *>(place)) U(std::forward<Args>(args)...);
        }
    };
    template <typename T>
    using Entries = std::vector<T, Growth_allocator<T>>;

    enum Kind : unsigned char { object, comment };

    void take_list(const Avrel_objects &objects);
    bool take_list_in_place(const Avrel_objects &objects);
    // Computes the entries from begin to end, all or only those whose time
    // has passed, and notes their moves.
    std::size_t compute_range(std::size_t begin, std::size_t end, bool all, std::vector<Move> &moves);
    // One entry, with the sines and cosines of its RA and Dec.
    void compute_entry(std::size_t i, const Avrel_equatorial_terms &terms, std::vector<Move> &moves);
    // Inline: called for every entry computed.
    void note_move(std::vector<Move> &moves, const Pixel &from, const Pixel &to, int index) const
    {
        if (!noting || from == to || moves.size() > move_limit)
            return;
        moves.push_back({from, to, index});
    }

    // The list as it was last taken, to match the next one against. Only
    // read (a write would copy the shared buffer), also by the threads.
    Avrel_objects records;
    // Per entry, in list order. RA and Dec are what the pixel was computed
    // from, against which a record changed in place is found.
    Entries<double> ra;
    Entries<double> dec;
    Entries<Kind> kinds;
    // A plain vector: pickers and layers take it as it is.
    std::vector<Pixel> pixels;
    // The sidereal time, on the clock below, up to which the pixel stands;
    // a float rounded down from the time computed, so never later than it.
    Entries<float> valid_until;
    // How many entries the list just taken made due.
    std::size_t due_from_list = 0;

    // What the update being made computes with.
    Avrel_sidereal_terms now;
    int chart = 0;
    bool krv = false;
    // Pixels per second of time per arcsecond per second of motion.
    double pixel_rate = 0.0;

    std::vector<Move> changed;
    std::size_t move_limit = 0;
    // Off when the moves are known to be too many to tell beforehand.
    bool noting = true;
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
