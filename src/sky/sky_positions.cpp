// SPDX-License-Identifier: GPL-3.0-or-later
#include "sky_positions.h"

#include "sky/sky_projection.h"

#include <algorithm>
#include <cstring>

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

// Bit for bit, so that a NaN equals itself and -0 differs from 0: the
// positions are kept only while their inputs are exactly the same.
bool same_value(double a, double b)
{
    return std::memcmp(&a, &b, sizeof a) == 0;
}

} // namespace

bool Avrel_sky_positions::same_list(const Avrel_objects &objects) const
{
    return records.size() == static_cast<std::size_t>(objects.size())
           && std::equal(records.cbegin(), records.cend(), objects.cbegin());
}

void Avrel_sky_positions::compute(Avrel_object &record, Entry &entry, Pixel &pixel,
                                  const Avrel_sidereal_terms &now, int chart_size, bool krv_view) const
{
    entry.no_coords = record.no_coords;
    pixel = Pixel();
    if (record.no_coords) {
        record.screen_x = -1;
        record.screen_y = -1;
        return;
    }
    // The terms depend on RA and Dec alone, so they outlive a new sidereal
    // time and a change of the list around them.
    if (!same_value(entry.ra, record.ra) || !same_value(entry.dec, record.dec)) {
        entry.ra = record.ra;
        entry.dec = record.dec;
        entry.terms = equatorial_terms(entry.ra, entry.dec);
    }
    const Avrel_horizontal_detail at = horizontal_from_terms(now, entry.terms, entry.ra, entry.dec);
    record.azimuth = at.azimuth;
    record.zenith_distance = at.zenith_distance;
    // Projected also when hidden: about half of a list is, in no order, and
    // the test is cheaper than a mispredicted branch. A NaN zenith distance
    // is caught by the projection.
    const Avrel_sky_point point = sky_projection(chart_size, krv_view, at);
    const bool shown = point.ok && !(at.zenith_distance >= sky_hidden_zenith);
    record.screen_x = shown ? point.x : -1;
    record.screen_y = shown ? point.y : -1;
    if (is_visible(record))
        pixel = {record.screen_x, record.screen_y};
}

void Avrel_sky_positions::note_move(const Pixel &from, const Pixel &to)
{
    if (all_moved || from == to)
        return;
    if (changed.size() < move_limit) {
        changed.push_back({from, to});
    } else {
        all_moved = true;
        changed.clear();
    }
}

bool Avrel_sky_positions::update(const Avrel_objects &objects, int chart_size, bool krv_view,
                                 double sidereal)
{
    const bool same_time = valid && chart_size == drawn_chart_size && krv_view == drawn_krv
                           && same_value(sidereal, drawn_sidereal);
    const bool list_kept = same_list(objects);
    if (same_time && list_kept && !recheck_values)
        return false;

    const std::size_t count = static_cast<std::size_t>(objects.size());
    // Moves are worth telling while they are few; beyond that a layer is
    // redrawn quicker than patched.
    move_limit = count / 8 + 16;
    changed.clear();
    all_moved = !valid;
    // An entry computed at this sidereal time, chart and view from the
    // same values keeps its position.
    const auto kept = [same_time](const Entry &entry, const Avrel_object &record) {
        return same_time && entry.no_coords == record.no_coords && same_value(entry.ra, record.ra)
               && same_value(entry.dec, record.dec);
    };

    clear_upper_state();
    const Avrel_sidereal_terms now = sidereal_terms(sidereal);
    if (list_kept) {
        for (std::size_t i = 0; i < count; ++i) {
            Avrel_object &record = *objects.at(static_cast<int>(i));
            if (kept(entries[i], record))
                continue;
            const Pixel was = pixels[i];
            compute(record, entries[i], pixels[i], now, chart_size, krv_view);
            note_move(was, pixels[i]);
        }
    } else {
        // The list changed: each record is matched with the entry it had,
        // which an insertion or a removal before it has shifted by one.
        // What is matched keeps its terms (and, at the same time, its
        // position); what is not is new or gone.
        std::vector<const Avrel_object *> old_records;
        std::vector<Entry> old_entries;
        std::vector<Pixel> old_pixels;
        old_records.swap(records);
        old_entries.swap(entries);
        old_pixels.swap(pixels);
        records.assign(objects.cbegin(), objects.cend());
        entries.resize(count);
        pixels.resize(count);
        const std::size_t old_count = old_records.size();
        std::size_t j = 0;
        for (std::size_t i = 0; i < count; ++i) {
            Avrel_object &record = *objects.at(static_cast<int>(i));
            if (j + 1 < old_count && old_records[j] != &record && old_records[j + 1] == &record)
                note_move(old_pixels[j++], Pixel());
            if (j < old_count && old_records[j] == &record) {
                entries[i] = old_entries[j];
                pixels[i] = old_pixels[j];
                ++j;
                if (kept(entries[i], record))
                    continue;
            }
            const Pixel was = pixels[i];
            compute(record, entries[i], pixels[i], now, chart_size, krv_view);
            note_move(was, pixels[i]);
        }
        for (; j < old_count; ++j)
            note_move(old_pixels[j], Pixel());
    }

    valid = true;
    recheck_values = false;
    drawn_chart_size = chart_size;
    drawn_krv = krv_view;
    drawn_sidereal = sidereal;
    ++revision_count;
    return true;
}
