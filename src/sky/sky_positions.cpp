// SPDX-License-Identifier: GPL-3.0-or-later
#include "sky_positions.h"

#include "objects/number_text.h"
#include "sky/sky_threads.h"

#include <algorithm>
#include <cmath>
#include <limits>

#if (defined(__GNUC__) || defined(__clang__)) && defined(__x86_64__)
#include <immintrin.h>
#define AVREL_CLEAR_UPPER_STATE 1
#endif

namespace {

#ifdef AVREL_CLEAR_UPPER_STATE
__attribute__((target("avx"))) void clear_upper_state_avx()
{
    _mm256_zeroupper();
}
#endif

// Painting just before this runs library code on the wide vector registers
// and can leave their upper halves in use; the conversions below are
// compiled for the narrow ones, which then wait on those halves at every
// step and run at two thirds of their speed (measured: 12 against 8 ms for
// 100 000 entries). vzeroupper ends that state, where the processor has it.
void clear_upper_state()
{
#ifdef AVREL_CLEAR_UPPER_STATE
    static const bool has_avx = __builtin_cpu_supports("avx");
    if (has_avx)
        clear_upper_state_avx();
#endif
}

constexpr double never = std::numeric_limits<double>::infinity();
// An entry's time when it is to be computed at the next update.
constexpr float due_now = -std::numeric_limits<float>::infinity();
constexpr double day = 86400.0;
// The sky turns 15 arcseconds per second of sidereal time.
constexpr double sky_rate = 15.0;
// Kept from a pixel edge, in pixels: the fast conversion strays from the
// plain formula by far less.
constexpr double edge_margin = 1.0e-6;

// Entries whose sines and cosines are taken together, before the rest of
// their computing: the library's calls inside that longer loop would make
// it save and restore its many registers around each.
constexpr std::size_t terms_per_block = 128;

// Below this many entries to compute, one thread is quicker than several.
constexpr std::size_t entries_per_part = 50000;
// Smaller parts than threads: a thread that the machine holds back then
// delays only a small part.
constexpr int parts_per_thread = 6;

double distance_to_whole(double value)
{
    return std::fabs(value - std::floor(value + 0.5));
}

} // namespace

bool Avrel_sky_positions::take_list_in_place(const Avrel_objects &objects)
{
    // The list window changes one row at a time or appends a file's
    // entries: the same list, one entry inserted or removed, or entries
    // added at the end. The arrays then move by one where it happened, or
    // grow, and keep the rest.
    const std::size_t count = static_cast<std::size_t>(objects.size());
    const std::size_t old_count = static_cast<std::size_t>(records.size());
    // Sharing one buffer, the two lists hold the same records.
    std::size_t k = objects.isSharedWith(records) ? count : 0;
    const std::size_t shorter = std::min(count, old_count);
    while (k < shorter && records.at(static_cast<int>(k)) == objects.at(static_cast<int>(k)))
        ++k;
    const auto rest_equal = [&](std::size_t from_new, std::size_t from_old) {
        return count - from_new == old_count - from_old
            && std::equal(objects.cbegin() + static_cast<int>(from_new), objects.cend(),
                          records.cbegin() + static_cast<int>(from_old));
    };
    const auto at = [](auto &array, std::size_t index) { return array.begin() + static_cast<std::ptrdiff_t>(index); };
    std::size_t inserted = count;
    // Entries from here on are new at the list's end (a read appends).
    std::size_t appended = count;
    if (count == old_count && k == count) {
        // The same entries; their values may have changed.
    } else if (k == old_count) {
        // The new entries' fields are all written by the threads below.
        ra.resize(count);
        dec.resize(count);
        kinds.resize(count);
        pixels.resize(count, Pixel());
        valid_until.resize(count);
        appended = old_count;
    } else if (count == old_count + 1 && rest_equal(k + 1, k)) {
        ra.insert(at(ra, k), 0.0);
        dec.insert(at(dec, k), 0.0);
        kinds.insert(at(kinds, k), object);
        pixels.insert(at(pixels, k), Pixel());
        valid_until.insert(at(valid_until, k), due_now);
        inserted = k;
    } else if (count + 1 == old_count && rest_equal(k, k + 1)) {
        note_move(changed, pixels[k], Pixel(), -1);
        ra.erase(at(ra, k));
        dec.erase(at(dec, k));
        kinds.erase(at(kinds, k));
        pixels.erase(at(pixels, k));
        valid_until.erase(at(valid_until, k));
    } else {
        return false;
    }
    records = objects;

    // Each record against what its entry was computed from; the records
    // and the list are only read meanwhile.
    const int threads = sky_parts_for(count, entries_per_part);
    const int parts = threads > 1 ? threads * parts_per_thread : 1;
    std::vector<std::size_t> part_due(static_cast<std::size_t>(parts), 0);
    sky_run_parts(parts, threads, [&](int part) {
        const std::size_t end = sky_part_begin(count, part + 1, parts);
        std::size_t due = 0;
        for (std::size_t i = sky_part_begin(count, part, parts); i < end; ++i) {
            const Avrel_object &record = *objects.at(static_cast<int>(i));
            const bool moved = i == inserted || i >= appended || !same_bits(ra[i], record.ra)
                || !same_bits(dec[i], record.dec);
            if (!moved && (kinds[i] == comment) == record.no_coords)
                continue;
            ra[i] = record.ra;
            dec[i] = record.dec;
            kinds[i] = record.no_coords ? comment : object;
            valid_until[i] = due_now;
            ++due;
        }
        part_due[static_cast<std::size_t>(part)] = due;
    });
    due_from_list = 0;
    for (const std::size_t due : part_due)
        due_from_list += due;
    return true;
}

void Avrel_sky_positions::take_list(const Avrel_objects &objects)
{
    if (take_list_in_place(objects))
        return;
    // Each record is matched with the entry it had, which an insertion or
    // a removal before it has shifted by one. What is matched keeps, if its
    // values are the same, its pixel and time; what is not is new or gone.
    // The old records are read by at() only: a write would copy them.
    Avrel_objects old_records;
    Entries<double> old_ra;
    Entries<double> old_dec;
    Entries<Kind> old_kinds;
    std::vector<Pixel> old_pixels;
    Entries<float> old_valid;
    old_records.swap(records);
    old_ra.swap(ra);
    old_dec.swap(dec);
    old_kinds.swap(kinds);
    old_pixels.swap(pixels);
    old_valid.swap(valid_until);

    const std::size_t count = static_cast<std::size_t>(objects.size());
    due_from_list = count;
    records = objects;
    ra.resize(count);
    dec.resize(count);
    kinds.resize(count);
    pixels.resize(count);
    valid_until.resize(count);
    const std::size_t old_count = static_cast<std::size_t>(old_records.size());
    const auto old_record = [&old_records](std::size_t index) { return old_records.at(static_cast<int>(index)); };
    std::size_t j = 0;
    for (std::size_t i = 0; i < count; ++i) {
        const Avrel_object &record = *objects.at(static_cast<int>(i));
        if (j + 1 < old_count && old_record(j) != &record && old_record(j + 1) == &record)
            note_move(changed, old_pixels[j++], Pixel(), -1);
        const bool matched = j < old_count && old_record(j) == &record;
        kinds[i] = record.no_coords ? comment : object;
        if (matched && same_bits(old_ra[j], record.ra) && same_bits(old_dec[j], record.dec)) {
            pixels[i] = old_pixels[j];
            const bool same = (old_kinds[j] == comment) == record.no_coords;
            valid_until[i] = same ? old_valid[j] : due_now;
        } else {
            if (matched)
                note_move(changed, old_pixels[j], Pixel(), -1);
            pixels[i] = Pixel();
            valid_until[i] = due_now;
        }
        ra[i] = record.ra;
        dec[i] = record.dec;
        if (matched)
            ++j;
    }
    for (; j < old_count; ++j)
        note_move(changed, old_pixels[j], Pixel(), -1);
}

void Avrel_sky_positions::compute_entry(std::size_t i, const Avrel_equatorial_terms &terms, std::vector<Move> &moves)
{
    const Pixel was = pixels[i];
    if (kinds[i] == comment) {
        pixels[i] = Pixel();
        valid_until[i] = sky_time_down(never);
        note_move(moves, was, pixels[i], static_cast<int>(i));
        return;
    }
    // Along a great circle the point moves at most this fast; the cut
    // at 86 degrees is a distance along the sky, a pixel edge one on
    // the chart.
    const double speed = sky_rate * std::fabs(terms.cos_dec);
    const Avrel_zenith_terms zenith = zenith_from_terms(now, terms, ra[i], dec[i]);
    if (zenith.fast && zenith.zenith_distance >= sky_hidden_zenith) {
        // Below the cut, as about half a list is: no azimuth needed.
        pixels[i] = Pixel();
        const double wait = (zenith.zenith_distance - sky_hidden_zenith) / speed;
        valid_until[i] = sky_time_down(wait >= 0.0 ? clock + wait : clock);
        note_move(moves, was, pixels[i], static_cast<int>(i));
        return;
    }
    const Avrel_horizontal_detail at = horizontal_from_zenith(now, terms, ra[i], dec[i], zenith);
    const Avrel_sky_plane plane = sky_plane(chart, krv, at);
    const Avrel_sky_point point = sky_point(chart, plane);
    // A NaN zenith distance is caught by the projection.
    const bool shown = point.ok && !(at.zenith_distance >= sky_hidden_zenith);
    pixels[i] = shown && point.x > 0 && point.y > 0 ? Pixel{point.x, point.y} : Pixel();
    double wait = std::fabs(at.zenith_distance - sky_hidden_zenith) / speed;
    if (shown) {
        const double edge = std::min(distance_to_whole(plane.u), distance_to_whole(plane.v)) - edge_margin;
        wait = std::min(wait, std::max(0.0, edge) / (speed * pixel_rate));
    } else if (!point.ok && !(at.zenith_distance >= sky_hidden_zenith)) {
        // Not placeable though not cut: nothing is known of its way.
        wait = 0.0;
    }
    // A NaN (a position that is not a number, or 0 over 0) is looked
    // at again at every step.
    valid_until[i] = sky_time_down(wait >= 0.0 ? clock + wait : clock);
    note_move(moves, was, pixels[i], static_cast<int>(i));
}

std::size_t Avrel_sky_positions::compute_range(std::size_t begin, std::size_t end, bool all, std::vector<Move> &moves)
{
    std::size_t done = 0;
    std::size_t block[terms_per_block];
    Avrel_equatorial_terms block_terms[terms_per_block];
    for (std::size_t first = begin; first < end; first += terms_per_block) {
        const std::size_t last = std::min(end, first + terms_per_block);
        std::size_t due = 0;
        for (std::size_t i = first; i < last; ++i) {
            if (!all && static_cast<double>(valid_until[i]) > clock)
                continue;
            block[due] = i;
            if (kinds[i] != comment)
                block_terms[due] = equatorial_terms(ra[i], dec[i]);
            ++due;
        }
        for (std::size_t k = 0; k < due; ++k)
            compute_entry(block[k], block_terms[k], moves);
        done += due;
    }
    return done;
}

bool Avrel_sky_positions::update(const Avrel_objects &objects, int chart_size, bool krv_view, double sidereal)
{
    const bool same_frame = valid && chart_size == drawn_chart_size && krv_view == drawn_krv;
    const bool same_time = same_frame && same_bits(sidereal, drawn_sidereal);
    if (same_time && !list_told)
        return false;

    changed.clear();
    took_list = list_told;
    if (list_told) {
        move_limit = static_cast<std::size_t>(objects.size()) / 8 + 16;
        take_list(objects);
        list_told = false;
    }
    const std::size_t count = pixels.size();
    move_limit = count / 8 + 16;
    // A read's many new entries move too many circles to tell: gathering
    // their moves only to drop them would cost as much as a part of the
    // computing.
    noting = !(took_list && due_from_list > move_limit);

    // A wrap at the day's end is a small step forward too.
    double step = sidereal - drawn_sidereal;
    if (step < small_step - day)
        step += day;
    const bool small = same_frame && step > 0.0 && step <= small_step;
    bool all = false;
    if (same_time) {
        // Only the list changed: its new entries are due.
    } else if (small) {
        clock += step;
    } else {
        all = true;
        clock = 0.0;
    }

    chart = chart_size;
    krv = krv_view;
    now = sidereal_terms(sidereal);
    pixel_rate = site::arcsec_to_radian * sky_largest_stretch(chart_size, krv_view);
    clear_upper_state();

    // The records are not read here, so the threads share nothing but
    // their own ranges of the arrays.
    // A list just read makes all its new entries due at once.
    const std::size_t due = took_list ? std::max(count / 8, due_from_list) : count / 8;
    const int threads = sky_parts_for(all ? count : due, entries_per_part);
    const int parts = threads > 1 ? threads * parts_per_thread : 1;
    std::vector<std::vector<Move>> part_moves(static_cast<std::size_t>(parts));
    std::vector<std::size_t> part_computed(static_cast<std::size_t>(parts), 0);
    sky_run_parts(parts, threads, [&](int part) {
        const auto at = static_cast<std::size_t>(part);
        part_computed[at] = compute_range(sky_part_begin(count, part, parts), sky_part_begin(count, part + 1, parts),
                                          all, part == 0 ? changed : part_moves[at]);
    });
    computed_count = 0;
    for (std::size_t part = 0; part < part_moves.size(); ++part) {
        computed_count += part_computed[part];
        changed.insert(changed.end(), part_moves[part].begin(), part_moves[part].end());
    }
    // Moves are worth telling while they are few; beyond that a layer is
    // redrawn quicker than patched.
    all_moved = !same_frame || !noting || changed.size() > move_limit;
    noting = true;
    if (all_moved)
        changed.clear();

    valid = true;
    drawn_chart_size = chart_size;
    drawn_krv = krv_view;
    drawn_sidereal = sidereal;
    ++revision_count;
    return true;
}
