// SPDX-License-Identifier: GPL-3.0-or-later
#include "telescope_model.h"

#include "sim_coordinates.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double seconds_of_time_per_degree = 240.0;
// The limit is looked for in steps of this many degrees of motion, at most
// this many steps in one advance.
constexpr double limit_step_deg = 0.2;
constexpr double max_limit_steps = 20000;

// Moves position toward goal by at most step; true when it got there.
bool move_axis(double *position, double goal, double step)
{
    const double rest = goal - *position;
    if (std::fabs(rest) <= step) {
        *position = goal;
        return true;
    }
    *position += rest > 0 ? step : -step;
    return false;
}

double sign_of(double value)
{
    return value < 0 ? -1.0 : 1.0;
}

} // namespace

QByteArray tel_mode_text(Avrel_tel_mode mode)
{
    switch (mode) {
    case Avrel_tel_mode::stopped: return QByteArrayLiteral("Stopped");
    case Avrel_tel_mode::slewing: return QByteArrayLiteral("Slewing");
    case Avrel_tel_mode::moving: return QByteArrayLiteral("Moving");
    case Avrel_tel_mode::tracking: return QByteArrayLiteral("Tracking");
    }
    return QByteArrayLiteral("Unknown");
}

Avrel_sim_target make_sim_target(const QString &name, double ra_hours, double dec_deg, double epoch)
{
    Avrel_sim_target target;
    target.name = name;
    target.ra_hours = ra_hours;
    target.dec_deg = dec_deg;
    target.epoch = epoch;
    sim_to_j2000(ra_hours, dec_deg, epoch, &target.ra2000_hours, &target.dec2000_deg);
    return target;
}

Avrel_telescope_model::Avrel_telescope_model(double utc) : time(utc)
{
    // parked toward the pole, the catalogue place of the pole as its object
    target.ra2000_hours = 0;
    target.dec2000_deg = 90;
}

void Avrel_telescope_model::set_slew_speed(double degrees_per_second)
{
    if (degrees_per_second > 0)
        speed = degrees_per_second;
}

void Avrel_telescope_model::set_time_scale(double factor)
{
    if (factor >= 0)
        scale = factor;
}

double Avrel_telescope_model::goal_ra_hours() const
{
    // a positive hour-angle offset moves the telescope west, to a smaller RA
    return sim_wrap_24(base_ra_hours - offset_ha / 3600.0);
}

double Avrel_telescope_model::goal_dec_deg() const
{
    return std::clamp(base_dec_deg + offset_dec / 3600.0, -90.0, 90.0);
}

double Avrel_telescope_model::goal_ha_deg(double utc) const
{
    return sim_wrap_180((sim_local_sidereal_hours(utc) - goal_ra_hours()) * 15.0);
}

double Avrel_telescope_model::axis_speed() const
{
    // degrees per simulated second
    const double per_second = scale > 0 ? speed / scale : speed;
    return mode == Avrel_tel_mode::moving ? per_second / correction_slowdown : per_second;
}

double Avrel_telescope_model::carry_speed() const
{
    // Above time scale 1 the sky turns faster than a mount's sky ever does;
    // the hour-angle axis is carried along by the excess, so that a slew
    // lasts as many wall-clock seconds at any time scale as at scale 1.
    if (scale <= 1)
        return 0.0;
    return sim_sidereal_rate * 15.0 / 3600.0 * (1.0 - 1.0 / scale);
}

void Avrel_telescope_model::hold_axes_here()
{
    const Avrel_telescope_state now = state();
    axis_ha_deg = now.ha_hours * 15.0;
    axis_dec_deg = now.dec_deg;
}

void Avrel_telescope_model::advance_to(double utc)
{
    // Only a tracked target sets: a slew was checked at its start and goes
    // where it was sent, whatever its path passes near the pole.
    if (mode != Avrel_tel_mode::tracking || utc <= time || (direct_profile.isEmpty() && reverse_profile.isEmpty())) {
        move_to(utc);
        return;
    }
    if (below_limit()) {
        // Tracking below the profile already (a slew that arrived after its
        // target set, or a new profile): stopped where it stands.
        const Avrel_telescope_state there = state();
        limit_met = limit_of(there.ha_hours, there.dec_deg, flipped);
        stop();
        stopped_at_limit = true;
        move_to(utc);
        return;
    }
    // Steps so short that the pointing cannot pass below the profile and
    // back unseen, found in one move each, as a single advance would make it.
    const double sky_speed = sim_sidereal_rate * 15.0 / 3600.0;
    const double speed_now = std::max(axis_speed() + carry_speed(), sky_speed);
    const double step = std::max(limit_step_deg / speed_now, (utc - time) / max_limit_steps);
    double above = time;
    for (;;) {
        double below = std::min(above + step, utc);
        Avrel_telescope_model probe = *this;
        probe.move_to(below);
        if (!probe.below_limit()) {
            if (below >= utc) {
                *this = probe;
                return;
            }
            above = below;
            continue;
        }
        for (int i = 0; i < 40; ++i) {
            const double middle = 0.5 * (above + below);
            probe = *this;
            probe.move_to(middle);
            (probe.below_limit() ? below : above) = middle;
        }
        Avrel_telescope_model held = *this;
        held.move_to(above);
        const Avrel_telescope_state there = held.state();
        held.limit_met = held.limit_of(there.ha_hours, there.dec_deg, held.flipped);
        held.stop();
        held.stopped_at_limit = true;
        held.move_to(utc);
        *this = held;
        return;
    }
}

void Avrel_telescope_model::move_to(double utc)
{
    const double elapsed = utc - time;
    time = utc;
    if (elapsed <= 0)
        return;
    if (mode != Avrel_tel_mode::slewing && mode != Avrel_tel_mode::moving)
        return;
    axis_ha_deg = std::clamp(axis_ha_deg + carry_speed() * elapsed, -180.0, 180.0);
    const double step = axis_speed() * elapsed;
    ha_arrived = move_axis(&axis_ha_deg, goal_ha_deg(utc), step);
    dec_arrived = move_axis(&axis_dec_deg, goal_dec_deg(), step);
    if (ha_arrived && dec_arrived) {
        mode = Avrel_tel_mode::tracking;
        track_ra_hours = goal_ra_hours();
        track_dec_deg = goal_dec_deg();
    }
}

void Avrel_telescope_model::send(const Avrel_sim_target &new_target)
{
    target = new_target;
}

void Avrel_telescope_model::set_horizon(const Avrel_sim_horizon_profile &direct,
                                        const Avrel_sim_horizon_profile &reverse)
{
    direct_profile = direct;
    reverse_profile = reverse;
}

Avrel_sim_limit Avrel_telescope_model::limit_of(double ha_hours, double dec_deg, bool side_flipped) const
{
    const Avrel_sim_horizontal place = sim_hour_angle_to_horizontal(ha_hours, dec_deg);
    Avrel_sim_limit limit;
    limit.flipped = side_flipped;
    limit.azimuth_deg = place.azimuth_deg;
    limit.zenith_deg = place.zenith_deg;
    // the profiles count the azimuth from north
    limit.limit_zenith_deg = 90.0
        - sim_horizon_altitude(side_flipped ? reverse_profile : direct_profile, place.azimuth_deg + 180.0);
    limit.below = limit.zenith_deg > limit.limit_zenith_deg;
    return limit;
}

bool Avrel_telescope_model::below_limit() const
{
    const Avrel_telescope_state now = state();
    return limit_of(now.ha_hours, now.dec_deg, flipped).below;
}

Avrel_sim_limit Avrel_telescope_model::slew_limit(const Avrel_sim_target &new_target) const
{
    const double ha_deg = sim_wrap_180((sim_local_sidereal_hours(time) - new_target.ra_hours) * 15.0);
    return limit_of(ha_deg / 15.0, new_target.dec_deg, ha_deg < 0);
}

bool Avrel_telescope_model::slew(const Avrel_sim_target &new_target)
{
    if (slew_limit(new_target).below)
        return false;
    hold_axes_here();
    target = new_target;
    base_ra_hours = new_target.ra_hours;
    base_dec_deg = new_target.dec_deg;
    offset_ha = 0;
    offset_dec = 0;
    // East of the meridian the tube goes to the other side of the pier, and
    // stays there through the meridian until the next slew.
    flipped = goal_ha_deg(time) < 0;
    mode = Avrel_tel_mode::slewing;
    ha_arrived = false;
    dec_arrived = false;
    return true;
}

void Avrel_telescope_model::stop()
{
    hold_axes_here();
    mode = Avrel_tel_mode::stopped;
}

void Avrel_telescope_model::correct(double off_ha_seconds, double off_dec_arcsec)
{
    if (!can_correct())
        return;
    if (mode == Avrel_tel_mode::tracking) {
        hold_axes_here();
        mode = Avrel_tel_mode::moving;
        ha_arrived = false;
        dec_arrived = false;
    }
    offset_ha += off_ha_seconds;
    offset_dec += off_dec_arcsec;
}

Avrel_telescope_state Avrel_telescope_model::state() const
{
    Avrel_telescope_state s;
    s.utc = time;
    s.lst_hours = sim_local_sidereal_hours(time);
    s.mode = mode;
    s.flipped = flipped;
    s.target = target;
    s.off_ha = offset_ha;
    s.off_dec = offset_dec;
    double dec_rate = 0; // of the sky declination, arcseconds per second
    switch (mode) {
    case Avrel_tel_mode::tracking:
        s.ra_hours = track_ra_hours;
        s.dec_deg = track_dec_deg;
        s.ha_hours = sim_wrap_180((s.lst_hours - s.ra_hours) * 15.0) / 15.0;
        s.vha = sim_sidereal_rate;
        break;
    case Avrel_tel_mode::stopped:
        s.ha_hours = axis_ha_deg / 15.0;
        s.dec_deg = axis_dec_deg;
        s.ra_hours = sim_wrap_24(s.lst_hours - s.ha_hours);
        break;
    case Avrel_tel_mode::slewing:
    case Avrel_tel_mode::moving: {
        s.ha_hours = axis_ha_deg / 15.0;
        s.dec_deg = axis_dec_deg;
        s.ra_hours = sim_wrap_24(s.lst_hours - s.ha_hours);
        const double ha_rest = goal_ha_deg(time) - axis_ha_deg;
        const double dec_rest = goal_dec_deg() - axis_dec_deg;
        const double v = axis_speed();
        s.vha = ha_arrived ? sim_sidereal_rate : (sign_of(ha_rest) * v + carry_speed()) * seconds_of_time_per_degree;
        dec_rate = dec_arrived ? 0.0 : sign_of(dec_rest) * v * 3600.0;
        s.slew_left_deg = std::max(std::fabs(ha_rest), std::fabs(dec_rest));
        break;
    }
    }
    // The declination axis turns the other way on the flipped side.
    s.vdec = flipped ? -dec_rate : dec_rate;
    const Avrel_sim_horizontal horizontal = sim_hour_angle_to_horizontal(s.ha_hours, s.dec_deg);
    s.azimuth_deg = horizontal.azimuth_deg;
    s.zenith_deg = horizontal.zenith_deg;
    s.pa_deg = horizontal.pa_deg;
    return s;
}
