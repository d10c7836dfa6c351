// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "sim_horizon.h"

#include <QByteArray>
#include <QString>

// The simulated telescope: an equatorial mount with two axes that slew
// independently at a finite speed, then track. Pure: the time is passed in
// (seconds since 1970-01-01 UTC), nothing here knows about HTTP.

enum class Avrel_tel_mode { stopped, slewing, moving, tracking };

// "Stopped", "Slewing", "Moving", "Tracking": the TelMode words.
QByteArray tel_mode_text(Avrel_tel_mode mode);

struct Avrel_sim_target
{
    QString name = QStringLiteral("Park");
    double ra_hours = 0; // as given, for the given epoch
    double dec_deg = 90;
    double epoch = 2000;
    double ra2000_hours = 0;
    double dec2000_deg = 90;
};

// Builds a target from coordinates of an epoch, with its J2000 place.
Avrel_sim_target make_sim_target(const QString &name, double ra_hours, double dec_deg, double epoch);

struct Avrel_telescope_state
{
    double utc = 0;
    double lst_hours = 0;
    double ra_hours = 0; // where the telescope points now
    double dec_deg = 0;
    double ha_hours = 0; // -12..12
    double azimuth_deg = 0; // 0 south, positive toward west
    double zenith_deg = 0;
    double pa_deg = 0;
    double vha = 0; // hour-angle axis, seconds of time per second
    double vdec = 0; // declination axis, arcseconds per second (reversed while flipped)
    double off_ha = 0; // seconds of time
    double off_dec = 0; // arcseconds
    Avrel_tel_mode mode = Avrel_tel_mode::stopped;
    bool flipped = false;
    Avrel_sim_target target; // last target sent or slewed to
    double slew_left_deg = 0; // remaining on the slower axis, 0 when not moving

    QByteArray mode_text() const { return tel_mode_text(mode); }
};

// A place in the sky against the horizon profile of one side of the pier.
struct Avrel_sim_limit
{
    bool below = false; // beyond the profile: zenith_deg above limit_zenith_deg
    bool flipped = false; // the side: the reverse profile when flipped
    double azimuth_deg = 0; // 0 south, positive toward west
    double zenith_deg = 0;
    double limit_zenith_deg = 90; // the profile's zenith distance at that azimuth
};

class Avrel_telescope_model
{
public:
    static constexpr double default_slew_speed = 3.0; // degrees per wall-clock second per axis
    // Offsets are applied this many times slower than a slew.
    static constexpr double correction_slowdown = 60.0;
    static constexpr double max_off_ha = 240.0; // seconds of time (1 degree)
    static constexpr double max_off_dec = 3600.0; // arcseconds

    explicit Avrel_telescope_model(double utc);

    // Moves the clock to utc; axes that are moving travel meanwhile.
    void advance_to(double utc);
    double utc() const { return time; }

    // The slew speed is in degrees per wall-clock second, so that a slew
    // lasts as long at any time scale (simulated seconds per wall-clock
    // second; 0, a held clock, moves the axes as 1 does).
    void set_slew_speed(double degrees_per_second);
    double slew_speed() const { return speed; }
    void set_time_scale(double factor);
    double time_scale() const { return scale; }

    // Stores the target without moving (the "Send" command).
    void send(const Avrel_sim_target &target);
    // The horizon limits: the telescope refuses to slew below the profile of
    // the side it would take, and stops where a motion or the tracking takes
    // it below the profile of its side. Empty profiles: no limit.
    void set_horizon(const Avrel_sim_horizon_profile &direct, const Avrel_sim_horizon_profile &reverse);
    // The target now against the profile of the side a slew to it would take.
    Avrel_sim_limit slew_limit(const Avrel_sim_target &target) const;
    // Where the telescope stopped at its limit, if it did since the last
    // clear_limit_stop(); the target it followed is state().target.
    bool has_limit_stop() const { return stopped_at_limit; }
    Avrel_sim_limit limit_stop() const { return limit_met; }
    void clear_limit_stop() { stopped_at_limit = false; }

    // Stores the target, clears the offsets, chooses the flip side and slews;
    // false, and nothing changed, when the target is below the limit.
    bool slew(const Avrel_sim_target &target);
    void stop();
    // Adds to the offsets in force and moves by them; only while not stopped.
    bool can_correct() const { return mode != Avrel_tel_mode::stopped; }
    void correct(double off_ha_seconds, double off_dec_arcsec);
    double off_ha() const { return offset_ha; }
    double off_dec() const { return offset_dec; }

    Avrel_telescope_state state() const;

private:
    void move_to(double utc);
    Avrel_sim_limit limit_of(double ha_hours, double dec_deg, bool side_flipped) const;
    bool below_limit() const;
    double goal_ra_hours() const;
    double goal_dec_deg() const;
    double goal_ha_deg(double utc) const;
    void hold_axes_here();
    double axis_speed() const; // degrees per simulated second
    double carry_speed() const; // the same, of the hour-angle axis with the sky

    double time;
    double speed = default_slew_speed;
    double scale = 1.0;
    Avrel_tel_mode mode = Avrel_tel_mode::stopped;
    // axis positions while stopped, slewing or moving
    double axis_ha_deg = 0;
    double axis_dec_deg = 90;
    bool ha_arrived = false;
    bool dec_arrived = false;
    // the sky position tracked in tracking mode
    double track_ra_hours = 0;
    double track_dec_deg = 90;
    // what the last slew went to; the offsets are counted from it
    double base_ra_hours = 0;
    double base_dec_deg = 90;
    double offset_ha = 0;
    double offset_dec = 0;
    bool flipped = false;
    Avrel_sim_target target;
    Avrel_sim_horizon_profile direct_profile;
    Avrel_sim_horizon_profile reverse_profile;
    bool stopped_at_limit = false;
    Avrel_sim_limit limit_met;
};
