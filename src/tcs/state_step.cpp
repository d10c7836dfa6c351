// SPDX-License-Identifier: GPL-3.0-or-later
#include "state_step.h"

#include "objects/avrel_object.h"
#include "tcs/state_display.h"

#include <cmath>

namespace {

// Hours and degrees of the reply to seconds of time and arcseconds.
constexpr double per_hour_or_degree = 3600.0;

} // namespace

// Turns a parsed reply into the changes to show, and extrapolates the marker between replies.
// state_step() folds the entries over local copies of the level and user shown before, so the
// caller's values stay untouched and a repeated key leaves its last value. marker_step() works
// from a reading and passes it through two speed tests, each of which can end the step early.
Avrel_state_step state_step(const Avrel_state_reply &reply, const Avrel_level_before &before)
{
    Avrel_state_step step;
    QString reply_user = before.user_name;
    int user_level = before.user_level;
    bool level_unshown = before.level_unshown;

    for (const Avrel_state_entry &entry : reply.entries) {
        const double v = entry.number;
        switch (entry.key) {
        case Avrel_state_key::user:
            reply_user = entry.value;
            step.user_seen = true;
            break;
        case Avrel_state_key::level:
            // With 2 shown before, "Level=2" adds no step, "Level=4" adds one, and a second
            // "Level=4" adds none, because user_level has moved on to 4. While level_unshown is
            // set, the first line is a step even if equal.
            if (entry.integer != user_level || level_unshown) {
                user_level = shown_level(entry.integer);
                level_unshown = false;
                step.level_steps.append({reply_user, entry.integer, user_level});
            }
            break;
        case Avrel_state_key::stime:
            // No number is no time: the clock's estimate serves instead of 0 h.
            if (entry.finite)
                step.sidereal_time = stime_seconds(v);
            break;
        // An RA of 1.5 h becomes 5400 seconds of time, and a Dec of -10 degrees becomes -36000
        // arcseconds.
        case Avrel_state_key::ra: step.ra = v * per_hour_or_degree; break;
        case Avrel_state_key::dec: step.dec = v * per_hour_or_degree; break;
        case Avrel_state_key::ha: step.hour_angle = v * per_hour_or_degree; break;
        case Avrel_state_key::azimuth: step.azimuth = v * per_hour_or_degree; break;
        case Avrel_state_key::zenith: step.zenith_distance = v * per_hour_or_degree; break;
        case Avrel_state_key::vha: step.vha = v; break;
        case Avrel_state_key::vdec: step.vdec = v; break;
        case Avrel_state_key::off_ha: step.off_ha = v; break;
        case Avrel_state_key::off_dec: step.off_dec = v; break;
        case Avrel_state_key::obj_name: step.object_name = entry.value; break;
        case Avrel_state_key::ra2000: step.ra2000_text = entry.value; break;
        case Avrel_state_key::dec2000: step.dec2000_text = entry.value; break;
        case Avrel_state_key::pa:
            step.pa_text = entry.value;
            step.pa = v;
            break;
        case Avrel_state_key::tcs_mode: step.tcs_mode = entry.value; break;
        // A line with any other value sets false, while a missing line leaves the field without a
        // value.
        case Avrel_state_key::tel_flip: step.tel_flip = entry.value.startsWith(QLatin1String("Yes")); break;
        case Avrel_state_key::tel_mode: step.tel_mode = entry.value; break;
        case Avrel_state_key::state: break;
        }
    }
    // Taken from the reply and not from the State entries above, since valid() also counts State
    // lines past the entry limit.
    step.state_ok = reply.valid();
    return step;
}

Avrel_marker_step marker_step(const Avrel_marker_reading &reading, const Avrel_object &telescope)
{
    Avrel_marker_step step;
    // Returns with both fields empty, so no rates are computed from an invalid state or for a slow
    // telescope.
    if (!reading.state_ok || !moves_fast(reading.tel_mode, reading.vha, reading.vdec))
        return step;

    const Avrel_horizontal rates = rates_to_horizontal(telescope, reading.vha,
                                                       reading.tel_flip ? -reading.vdec : reading.vdec, reading.pa);
    // Stored before the next test, so the caller gets the rates even when the marker stays put.
    step.rates = rates;
    if (!horizontal_rates_fast(rates.azimuth, rates.zenith_distance))
        return step;

    // Always from the last position read, never from the last extrapolated.
    const double t = static_cast<double>(reading.elapsed_ms) / 1000.0;
    // With azimuth read at 36000, a rate of 20 and 500 ms elapsed, the marker stands at 36000 +
    // 0.9 * 20 * 0.5 = 36009 arcseconds.
    const Avrel_horizontal position{reading.read_azimuth + marker_rate_share * rates.azimuth * t,
                                    reading.read_zenith + marker_rate_share * rates.zenith_distance * t};
    // Absurd rates from a faulty reply could overflow; the chart must never
    // be handed an infinite position.
    if (std::isfinite(position.azimuth) && std::isfinite(position.zenith_distance))
        step.position = position;
    return step;
}
