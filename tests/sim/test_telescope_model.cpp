// SPDX-License-Identifier: GPL-3.0-or-later
// The simulator's pure parts: sidereal time and horizontal coordinates, the
// telescope's slews, modes and horizon limits, coordinate texts, queries,
// faults and their schedules, users.

#include "sim_coordinates.h"
#include "sim_faults.h"
#include "sim_horizon.h"
#include "sim_query.h"
#include "sim_schedule.h"
#include "sim_users.h"
#include "telescope_model.h"

#include <QDateTime>
#include <QtTest>

#include <cctype>
#include <cmath>

namespace {

// Seconds since the Unix epoch, the unit in which the model keeps its time. The texts passed in
// end in Z, which makes Qt read them as UTC; without it they would be read in the machine's own
// zone and the sidereal times below would shift with it.
double utc_of(const char *iso)
{
    return double(QDateTime::fromString(QString::fromLatin1(iso), Qt::ISODate).toMSecsSinceEpoch()) / 1000.0;
}

// The instant at which the client's clock estimate is defined: 2025-01-01
// 00:00 in UTC+3.
const char reference_instant[] = "2024-12-31T21:00:00Z";

// A skyline of one altitude all round.
Avrel_sim_horizon_profile flat_profile(double altitude_deg)
{
    // Two points half a turn apart give the interpolation equal ends on both arcs, through east
    // and through west, so each azimuth comes out at the same altitude.
    return {{0.0, altitude_deg}, {180.0, altitude_deg}};
}

// Hour angle (hours) at which a star on the equator stands at this
// altitude in the west, from the spherical triangle: sin(alt) = cos(lat) cos(H).
double equator_setting_hours(double altitude_deg)
{
    // With the star's declination at 0 the triangle loses its sin(lat) sin(dec) term. An altitude
    // of 0 gives acos(0) = 90 degrees = 6 h; an altitude of 10 gives acos(0.1736 / 0.7235), about
    // 76.1 degrees or 5.07 h. The altitude may not exceed 90 minus the latitude, about 46.3
    // degrees: the star does not climb higher, and acos would return NaN.
    const double radians = M_PI / 180.0;
    return std::acos(std::sin(altitude_deg * radians) / std::cos(sim_site_latitude_deg() * radians)) / radians / 15.0;
}

// Hour angle (hours) of a sky position at a time, as a number in -12..12.
double hour_angle_of(double ra_hours, double utc)
{
    // The difference is wrapped in degrees and turned back to hours, so a star across the 24 h
    // seam gets its short hour angle. With sidereal time 1 h and RA 23 h, -22 h becomes -330
    // degrees, wraps to 30 and gives 2 h west.
    return sim_wrap_180((sim_local_sidereal_hours(utc) - ra_hours) * 15.0) / 15.0;
}

} // namespace

// Qt Test runs the private slots in the order declared here, and a slot whose name ends in _data
// fills the table for the slot of the same name, which then runs once per row. Each test builds
// its own model and hands it the time through the constructor and advance_to, so hours of tracking
// pass without waiting and no state carries over from one test to the next.
class Test_telescope_model : public QObject
{
    Q_OBJECT

private slots:
    void sidereal_time_agrees_with_the_client_estimate_data();
    void sidereal_time_agrees_with_the_client_estimate();
    void horizontal_convention_data();
    void horizontal_convention();
    void slew_moves_each_axis_then_tracks();
    void one_long_step_ends_in_the_same_place();
    void slew_lasts_as_long_at_any_time_scale_data();
    void slew_lasts_as_long_at_any_time_scale();
    void flip_side_follows_the_target();
    void stop_holds_the_hour_angle();
    void offsets_move_slowly_then_track();
    void send_only_stores_the_target();
    void horizon_altitude_between_points_data();
    void horizon_altitude_between_points();
    void slew_below_the_profile_is_refused_data();
    void slew_below_the_profile_is_refused();
    void tracking_stops_at_the_profile_data();
    void tracking_stops_at_the_profile();
    void tracking_below_a_new_profile_stops();
    void precession_to_j2000();
    void coordinate_texts_data();
    void coordinate_texts();
    void coordinate_reading_data();
    void coordinate_reading();
    void query_decoding_data();
    void query_decoding();
    void fault_options_data();
    void fault_options();
    void fault_option_items_data();
    void fault_option_items();
    void faults_laid_over_each_other();
    void schedule_file_data();
    void schedule_file();
    void body_faults();
    void horizon_file_data();
    void horizon_file();
    void users_file_data();
    void users_file();
};

// The first row has no elapsed time and so checks the client's constant alone. The later rows let
// the sidereal ratio build up, and over two years an error in its last digits would show.
void Test_telescope_model::sidereal_time_agrees_with_the_client_estimate_data()
{
    QTest::addColumn<QString>("utc");
    QTest::newRow("reference instant") << QString::fromLatin1(reference_instant);
    QTest::newRow("one day later") << QStringLiteral("2025-01-01T21:00:00Z");
    QTest::newRow("two years later, evening") << QStringLiteral("2026-12-20T18:30:17Z");
}

void Test_telescope_model::sidereal_time_agrees_with_the_client_estimate()
{
    QFETCH(QString, utc);
    const double now = utc_of(qPrintable(utc));
    // the client: whole seconds since the reference, times the sidereal ratio
    const qint64 elapsed = qint64(now - utc_of(reference_instant));
    // The product is cut to whole seconds before the offset is added, because the modulo needs
    // integers. One day on, 86400 s becomes 86636 s; with 23332 added and a full day taken off,
    // 23568 s remain, 236 s more than at the reference.
    const double client = double((qint64(double(elapsed) * 1.002737909350795) + 23332) % 86400);
    const double sim = sim_local_sidereal_hours(now) * 3600.0;
    double difference = std::fabs(sim - client);
    // Both values run round a day of 86400 s, so the shorter way round counts. If one stood at
    // 86399.5 and the other at 0.2, the plain difference of 86399.3 would become 0.7.
    difference = std::min(difference, 86400.0 - difference);
    // The client truncates to whole seconds; ERFA's GMST and the site longitude
    // agree with its estimate to well under two seconds.
    QVERIFY2(difference < 2.0,
             qPrintable(QStringLiteral("client %1 s, simulator %2 s").arg(client, 0, 'f', 3).arg(sim, 0, 'f', 3)));
}

void Test_telescope_model::horizontal_convention_data()
{
    QTest::addColumn<double>("ha");
    QTest::addColumn<double>("dec");
    QTest::addColumn<double>("azimuth");
    QTest::addColumn<double>("zenith");
    // Azimuth in this convention is 0 at south and grows towards the west: 90 is west, -90 east,
    // 180 north. The second angle is the distance from the zenith, not the altitude, so on the
    // meridian it is the gap between latitude and declination.
    const double latitude = sim_site_latitude_deg();
    QTest::newRow("meridian, equator: south") << 0.0 << 0.0 << 0.0 << latitude;
    QTest::newRow("meridian, north of zenith") << 0.0 << 80.0 << 180.0 << 80.0 - latitude;
    QTest::newRow("six hours west on the equator") << 6.0 << 0.0 << 90.0 << 90.0;
    QTest::newRow("six hours east on the equator") << -6.0 << 0.0 << -90.0 << 90.0;
    // At the pole the hour angle has no effect on the place in the sky. The 3 h given here must
    // still lead to due north.
    QTest::newRow("pole") << 3.0 << 90.0 << 180.0 << 90.0 - latitude;
}

void Test_telescope_model::horizontal_convention()
{
    QFETCH(double, ha);
    QFETCH(double, dec);
    QFETCH(double, azimuth);
    QFETCH(double, zenith);
    const Avrel_sim_horizontal h = sim_hour_angle_to_horizontal(ha, dec);
    // North may come out as 180 or as -180. Wrapping the difference makes the two equal, where a
    // plain subtraction would report an error of 360 degrees.
    double az_error = std::fabs(sim_wrap_180(h.azimuth_deg - azimuth));
    const double tolerance = 1e-6; // degrees
    QVERIFY2(az_error < tolerance && std::fabs(h.zenith_deg - zenith) < tolerance,
             qPrintable(QStringLiteral("A %1 (want %2), Z %3 (want %4)")
                            .arg(h.azimuth_deg, 0, 'f', 7)
                            .arg(azimuth)
                            .arg(h.zenith_deg, 0, 'f', 7)
                            .arg(zenith)));
    // The expected values in the table are computed from the latitude function itself, so a wrong
    // site would pass them. This line ties the latitude to a fixed number.
    QVERIFY(qAbs(sim_site_latitude_deg() - 43.65353) < 1e-5);
}

// The two axes run at the same time but arrive separately, and the checks fall in each phase: both
// moving at 2 s, the hour angle done and the declination still under way at 10 s, both done at 21
// s.
void Test_telescope_model::slew_moves_each_axis_then_tracks()
{
    const double t0 = utc_of(reference_instant);
    Avrel_telescope_model model(t0);
    QCOMPARE(model.state().mode, Avrel_tel_mode::stopped);
    // A new model is stopped and points at the pole. The declination part of each slew in these
    // tests is therefore 90 minus the target's declination, and this sets how long the tests have
    // to wait.
    QCOMPARE(model.state().dec_deg, 90.0);
    // one hour west of the meridian: 15 degrees in hour angle, 60 in declination
    const double ra = sim_wrap_24(sim_local_sidereal_hours(t0) - 1.0);
    model.slew(make_sim_target(QStringLiteral("M 13"), ra, 30.0, 2000.0));

    // Two seconds at 3 degrees a second are 6 degrees on each axis: declination 90 down to 84, and
    // hour angle 0 up to 6 / 15 = 0.4 h.
    model.advance_to(t0 + 2.0);
    Avrel_telescope_state s = model.state();
    QCOMPARE(s.mode, Avrel_tel_mode::slewing);
    QVERIFY(!s.flipped);
    QVERIFY2(std::fabs(s.dec_deg - 84.0) < 1e-9, qPrintable(QString::number(s.dec_deg, 'f', 9)));
    QVERIFY2(std::fabs(s.ha_hours - 6.0 / 15.0) < 1e-9, qPrintable(QString::number(s.ha_hours)));
    QCOMPARE(s.vha, 3.0 * 240.0); // 3 deg/s in seconds of time per second
    QCOMPARE(s.vdec, -3.0 * 3600.0); // down from the pole
    // The declination axis has the longer way to go, with 54 of its 60 degrees left. The
    // hour-angle axis has about 9.
    QVERIFY(s.slew_left_deg > 50.0);

    model.advance_to(t0 + 10.0); // the hour-angle axis arrived after 5 s
    s = model.state();
    QCOMPARE(s.mode, Avrel_tel_mode::slewing);
    // An axis that has arrived follows the sky at once, while the mode stays slewing until the
    // other one is there. If it waited at its first goal, the star would have moved on by the time
    // the declination arrived.
    QCOMPARE(s.vha, sim_sidereal_rate);
    QVERIFY2(std::fabs(s.ha_hours - hour_angle_of(ra, t0 + 10.0)) < 1e-9,
             qPrintable(QString::number(s.ha_hours, 'f', 9)));

    model.advance_to(t0 + 21.0); // 60 degrees of declination take 20 s
    s = model.state();
    QCOMPARE(s.mode, Avrel_tel_mode::tracking);
    QVERIFY2(std::fabs(s.ra_hours - ra) < 1e-9 && std::fabs(s.dec_deg - 30.0) < 1e-9,
             qPrintable(QStringLiteral("RA %1 (want %2), Dec %3").arg(s.ra_hours).arg(ra).arg(s.dec_deg)));
    QCOMPARE(s.vha, sim_sidereal_rate);
    QCOMPARE(s.vdec, 0.0);
    QCOMPARE(s.slew_left_deg, 0.0);
    QCOMPARE(s.target.name, QStringLiteral("M 13"));

    // tracking keeps the sky position while the hour angle grows
    model.advance_to(t0 + 3621.0);
    // Exactly 3600 s after the previous state. In that time the hour angle grows by one sidereal
    // hour and a little more, so the growth in hours equals the rate in seconds per second.
    const Avrel_telescope_state later = model.state();
    QCOMPARE(later.ra_hours, s.ra_hours);
    const double grown = later.ha_hours - s.ha_hours;
    QVERIFY2(std::fabs(grown - sim_sidereal_rate) < 1e-6, qPrintable(QString::number(grown)));
}

// A large step must find the moment at which each axis arrives and change from slewing to tracking
// inside the step. If it applied the starting speeds to the whole interval, the jumped model would
// overshoot.
void Test_telescope_model::one_long_step_ends_in_the_same_place()
{
    const double t0 = utc_of(reference_instant);
    Avrel_telescope_model stepped(t0);
    Avrel_telescope_model jumped(t0);
    const double ra = sim_wrap_24(sim_local_sidereal_hours(t0) + 2.5);
    const Avrel_sim_target target = make_sim_target(QStringLiteral("East"), ra, -10.0, 2000.0);
    stepped.slew(target);
    jumped.slew(target);
    // The declination runs from 90 to -10, which is 100 degrees or a little over 33 s at 3 degrees
    // a second. Both models are thus tracking well before the 100 s are over, one after a hundred
    // steps and the other after one.
    for (int i = 1; i <= 100; ++i)
        stepped.advance_to(t0 + i);
    jumped.advance_to(t0 + 100);
    QCOMPARE(stepped.state().mode, Avrel_tel_mode::tracking);
    QCOMPARE(jumped.state().mode, Avrel_tel_mode::tracking);
    QCOMPARE(jumped.state().ra_hours, stepped.state().ra_hours);
    QCOMPARE(jumped.state().dec_deg, stepped.state().dec_deg);
}

// The scale is the number of simulated seconds that pass in a wall-clock second. The slew speed is
// counted in wall-clock time, so the same slew takes more simulated seconds as the scale grows.
void Test_telescope_model::slew_lasts_as_long_at_any_time_scale_data()
{
    QTest::addColumn<double>("scale");
    QTest::addColumn<double>("speed"); // degrees per wall-clock second
    QTest::newRow("real time") << 1.0 << 3.0;
    QTest::newRow("ten times") << 10.0 << 3.0;
    QTest::newRow("a hundred times, slowly") << 100.0 << 0.5;
    // the sky turns 4 degrees a wall-clock second, faster than the axes
    QTest::newRow("a thousand times") << 1000.0 << 3.0;
    // A scale of 0 cannot convert between the two clocks, and the model falls back to 1. The test
    // makes the same choice when it works out per_wall_second.
    QTest::newRow("held clock: as real time") << 0.0 << 3.0;
}

void Test_telescope_model::slew_lasts_as_long_at_any_time_scale()
{
    QFETCH(double, scale);
    QFETCH(double, speed);
    const double t0 = utc_of(reference_instant);
    Avrel_telescope_model model(t0);
    model.set_time_scale(scale);
    model.set_slew_speed(speed);
    const double ra = sim_wrap_24(sim_local_sidereal_hours(t0) - 1.0);
    model.slew(make_sim_target(QStringLiteral("M 13"), ra, 30.0, 2000.0));
    // 60 degrees of declination take 60 / speed wall-clock seconds
    const double wall = 60.0 / speed;
    const double per_wall_second = scale > 0 ? scale : 1.0;
    // Halfway through, the declination has covered 30 of its 60 degrees and stands at 60. At scale
    // 10 and 3 degrees a second, the slew takes 20 wall-clock seconds or 200 simulated ones, so
    // this check falls at 100.
    model.advance_to(t0 + 0.5 * wall * per_wall_second);
    Avrel_telescope_state s = model.state();
    QCOMPARE(s.mode, Avrel_tel_mode::slewing);
    QVERIFY2(std::fabs(s.dec_deg - 60.0) < 1e-6, qPrintable(QString::number(s.dec_deg, 'f', 9)));
    // The checks one percent before and after the expected end enclose the arrival. In the
    // ten-times row they fall at 198 and 202 simulated seconds.
    model.advance_to(t0 + 0.99 * wall * per_wall_second);
    QCOMPARE(model.state().mode, Avrel_tel_mode::slewing);
    // The declination alone decides the arrival time. This holds in the thousand-times row too,
    // where the star gains on the hour-angle axis: the slew may not last longer because of that.
    model.advance_to(t0 + 1.01 * wall * per_wall_second);
    s = model.state();
    QCOMPARE(s.mode, Avrel_tel_mode::tracking);
    QVERIFY2(std::fabs(s.dec_deg - 30.0) < 1e-9, qPrintable(QString::number(s.dec_deg, 'f', 9)));
}

// The side is chosen when a slew is accepted, from the target's hour angle at that time: east of
// the meridian is flipped, west is not. Tracking keeps the side it began with, so afterwards the
// hour angle alone does not tell which side is in use.
void Test_telescope_model::flip_side_follows_the_target()
{
    const double t0 = utc_of(reference_instant);
    const double lst = sim_local_sidereal_hours(t0);
    Avrel_telescope_model model(t0);
    // An RA two hours above the sidereal time means an hour angle of -2 h, so the target is in the
    // east.
    model.slew(make_sim_target(QStringLiteral("East"), sim_wrap_24(lst + 2.0), 20.0, 2000.0));
    model.advance_to(t0 + 1.0);
    Avrel_telescope_state s = model.state();
    QVERIFY(s.flipped);
    // the declination falls from the pole, but the flipped axis turns the other way
    QCOMPARE(s.vdec, 3.0 * 3600.0);
    model.advance_to(t0 + 100.0);
    model.advance_to(t0 + 4 * 3600.0); // tracked through the meridian: still flipped
    QVERIFY(model.state().flipped);
    QVERIFY(model.state().ha_hours > 0);
    // The variable lst still holds the sidereal time at t0, four hours ago. The new target
    // therefore stands about 5 h west by now, not 1 h, and the flip is already off when slew
    // returns, before time advances again.
    model.slew(make_sim_target(QStringLiteral("West"), sim_wrap_24(lst - 1.0), 20.0, 2000.0));
    QVERIFY(!model.state().flipped);
}

// A stop in the middle of a slew freezes both axes against the ground. The hour angle and
// declination then stay fixed, and the right ascension has to move instead.
void Test_telescope_model::stop_holds_the_hour_angle()
{
    const double t0 = utc_of(reference_instant);
    Avrel_telescope_model model(t0);
    model.slew(make_sim_target(QStringLiteral("A"), sim_local_sidereal_hours(t0), 40.0, 2000.0));
    // The way from 90 to 40 degrees takes almost 17 s, so after 5 s the telescope is still slewing
    // and stands near declination 75.
    model.advance_to(t0 + 5.0);
    model.stop();
    const Avrel_telescope_state stopped = model.state();
    QCOMPARE(stopped.mode, Avrel_tel_mode::stopped);
    QCOMPARE(stopped.vha, 0.0);
    QCOMPARE(stopped.vdec, 0.0);
    model.advance_to(t0 + 5.0 + 3600.0);
    const Avrel_telescope_state later = model.state();
    QCOMPARE(later.ha_hours, stopped.ha_hours);
    QCOMPARE(later.dec_deg, stopped.dec_deg);
    // Right ascension is sidereal time minus hour angle. With the hour angle held it grows at the
    // sidereal rate, by about 1.0027 h in the hour that passed. The wrap covers a passage through
    // 24 h.
    const double drift = sim_wrap_24(later.ra_hours - stopped.ra_hours);
    QVERIFY2(std::fabs(drift - sim_sidereal_rate) < 1e-6, qPrintable(QString::number(drift)));
    // A stopped telescope takes no corrections, since there is no tracked position to shift.
    QVERIFY(!model.can_correct());
}

// Corrections are added to the tracked position and driven at a slow speed of their own, not at
// slewing speed. The mode goes from tracking to moving and back by itself when both axes have
// covered their part.
void Test_telescope_model::offsets_move_slowly_then_track()
{
    const double t0 = utc_of(reference_instant);
    Avrel_telescope_model model(t0);
    const double ra = sim_wrap_24(sim_local_sidereal_hours(t0) - 0.5); // west: not flipped
    model.slew(make_sim_target(QStringLiteral("B"), ra, 50.0, 2000.0));
    model.advance_to(t0 + 60.0);
    QCOMPARE(model.state().mode, Avrel_tel_mode::tracking);

    // The first argument is in seconds of time and the second in arcseconds. Both come to 30
    // arcsec on their axis, so at the same speed each takes about 0.17 s.
    model.correct(2.0, 30.0); // 2 s of time = 30 arcsec in hour angle
    Avrel_telescope_state s = model.state();
    QCOMPARE(s.mode, Avrel_tel_mode::moving);
    QCOMPARE(s.off_ha, 2.0);
    QCOMPARE(s.off_dec, 30.0);
    // At this time 18 of the 30 arcsec are done, so the move must still be running. By the next
    // check, at 61 s, it is long over.
    model.advance_to(t0 + 60.1); // 0.05 deg/s = 180 arcsec/s: 18 arcsec so far
    s = model.state();
    QCOMPARE(s.mode, Avrel_tel_mode::moving);
    QCOMPARE(s.vdec, 180.0);
    QVERIFY(std::fabs(s.vha) > 0.01);
    model.advance_to(t0 + 61.0);
    s = model.state();
    QCOMPARE(s.mode, Avrel_tel_mode::tracking);
    // A larger hour angle means a smaller right ascension, so the offset of +2 s shows as -2 s
    // here. The declination keeps its sign, because the target in the west left the axis
    // unflipped.
    const double ra_shift = (s.ra_hours - ra) * 3600.0;
    const double dec_shift = (s.dec_deg - 50.0) * 3600.0;
    QVERIFY2(std::fabs(ra_shift + 2.0) < 1e-6 && std::fabs(dec_shift - 30.0) < 1e-6,
             qPrintable(QStringLiteral("RA moved %1 s, Dec %2 arcsec").arg(ra_shift).arg(dec_shift)));
    // The offsets are totals since the slew, not the last step: 2 - 2 gives 0 in hour angle, while
    // the declination stays at 30. They are read at once, so they state what was asked for and not
    // how far the axes have come.
    model.correct(-2.0, 0.0); // offsets add up
    QCOMPARE(model.off_ha(), 0.0);
    QCOMPARE(model.off_dec(), 30.0);
}

// A target sent without a slew changes the stored target and nothing else: mode, hour angle and
// declination must be as they were.
void Test_telescope_model::send_only_stores_the_target()
{
    const double t0 = utc_of(reference_instant);
    Avrel_telescope_model model(t0);
    const Avrel_telescope_state before = model.state();
    model.send(make_sim_target(QStringLiteral("M 31"), 0.7123, 41.27, 2000.0));
    const Avrel_telescope_state after = model.state();
    QCOMPARE(after.mode, Avrel_tel_mode::stopped);
    QCOMPARE(after.ha_hours, before.ha_hours);
    QCOMPARE(after.dec_deg, before.dec_deg);
    QCOMPARE(after.target.name, QStringLiteral("M 31"));
    QCOMPARE(after.target.ra2000_hours, 0.7123);
}

// The file in the test gives altitudes 1, 5, 9 and 3 at azimuths 0, 90, 180 and 270. Halfway from
// 1 to 5 is 3, and a quarter of the way from 5 to 9 is 6. Between 270 and north the last point
// joins the first, so 315 gives 2. Azimuths outside 0 to 360 are brought back by whole turns: 405
// is 45.
void Test_telescope_model::horizon_altitude_between_points_data()
{
    QTest::addColumn<double>("azimuth"); // from north
    QTest::addColumn<double>("altitude");
    QTest::newRow("on a point") << 90.0 << 5.0;
    QTest::newRow("between two") << 45.0 << 3.0;
    QTest::newRow("a quarter of the way") << 112.5 << 6.0;
    QTest::newRow("across north") << 315.0 << 2.0;
    QTest::newRow("north itself") << 360.0 << 1.0;
    QTest::newRow("negative azimuth") << -45.0 << 2.0;
    QTest::newRow("beyond a turn") << 405.0 << 3.0;
}

void Test_telescope_model::horizon_altitude_between_points()
{
    QFETCH(double, azimuth);
    QFETCH(double, altitude);
    Avrel_sim_horizon_file horizon;
    QString error;
    // points out of order in the file
    QVERIFY(parse_sim_horizon("# direct\n270 3\n0 1\n180 9\n90 5\n", &horizon, &error));
    const double got = sim_horizon_altitude(horizon.profile, azimuth);
    QVERIFY2(std::fabs(got - altitude) < 1e-12, qPrintable(QStringLiteral("%1 (want %2)").arg(got).arg(altitude)));
    QCOMPARE(sim_horizon_altitude({{200.0, 7.0}}, azimuth), 7.0); // one point: all round
    // With an empty profile the skyline lies at the nadir, so no direction is below it and no slew
    // can be refused on its account.
    QCOMPARE(sim_horizon_altitude({}, azimuth), -90.0); // none: no skyline
}

// The same altitude can be allowed on one side and refused on the other. A star 16 degrees up
// clears the direct skyline of 5 in the west, but in the east the telescope is flipped and the
// reverse skyline of 25 applies.
void Test_telescope_model::slew_below_the_profile_is_refused_data()
{
    QTest::addColumn<double>("ha"); // hours; west of the meridian takes the direct side
    QTest::addColumn<double>("dec");
    QTest::addColumn<bool>("flipped");
    QTest::addColumn<bool>("accepted");
    // direct skyline at 5 degrees, reverse at 25
    QTest::newRow("high in the west") << 3.0 << 0.0 << false << true; // altitude 30.8
    QTest::newRow("high in the east") << -3.0 << 0.0 << true << true;
    QTest::newRow("16 degrees up, west") << 4.5 << 0.0 << false << true; // altitude 16.1
    QTest::newRow("16 degrees up, east: under the reverse skyline") << -4.5 << 0.0 << true << false;
    // On the meridian the altitude is 90 - 43.65 - 40, about 6.35 degrees. An hour angle of
    // exactly 0 belongs to the direct side, so this slew passes. The next row moves the star by
    // 0.01 h to the east, and the other skyline refuses it.
    QTest::newRow("6 degrees up on the meridian") << 0.0 << -40.0 << false << true;
    QTest::newRow("6 degrees up just east of it") << -0.01 << -40.0 << true << false;
    QTest::newRow("below the horizon") << 8.0 << 10.0 << false << false; // altitude -13.7
}

void Test_telescope_model::slew_below_the_profile_is_refused()
{
    QFETCH(double, ha);
    QFETCH(double, dec);
    QFETCH(bool, flipped);
    QFETCH(bool, accepted);
    const double t0 = utc_of(reference_instant);
    Avrel_telescope_model model(t0);
    model.set_horizon(flat_profile(5.0), flat_profile(25.0));
    // Right ascension is sidereal time minus hour angle, so this places the target at the hour
    // angle of the row at the moment t0.
    const Avrel_sim_target target = make_sim_target(QStringLiteral("T"), sim_wrap_24(sim_local_sidereal_hours(t0) - ha),
                                                    dec, 2000.0);
    // Asking for the limit does not move the telescope; the slew further down must reach the same
    // verdict. Limits are given as zenith distances, so the skylines of 5 and 25 degrees become 85
    // and 65, and a larger zenith distance is the lower place.
    const Avrel_sim_limit limit = model.slew_limit(target);
    QCOMPARE(limit.flipped, flipped);
    QCOMPARE(limit.limit_zenith_deg, flipped ? 65.0 : 85.0);
    QCOMPARE(limit.below, !accepted);
    const Avrel_sim_horizontal place = sim_hour_angle_to_horizontal(ha, dec);
    QVERIFY2(std::fabs(limit.zenith_deg - place.zenith_deg) < 1e-6
                 && std::fabs(limit.azimuth_deg - place.azimuth_deg) < 1e-6,
             qPrintable(QStringLiteral("A %1 Z %2").arg(limit.azimuth_deg).arg(limit.zenith_deg)));
    QCOMPARE(model.slew(target), accepted);
    const Avrel_telescope_state s = model.state();
    // A refused slew leaves no trace: the telescope stays stopped, keeps its first target, named
    // Park, and does not take over the side that the refused target would have needed.
    QCOMPARE(s.mode, accepted ? Avrel_tel_mode::slewing : Avrel_tel_mode::stopped);
    QCOMPARE(s.target.name, accepted ? QStringLiteral("T") : QStringLiteral("Park"));
    QCOMPARE(s.flipped, accepted && flipped);
}

// A profile loaded above a tracked star stops the telescope where it
// stands, rather than letting it track below the skyline.
void Test_telescope_model::tracking_below_a_new_profile_stops()
{
    const double t0 = utc_of(reference_instant);
    Avrel_telescope_model model(t0);
    model.set_horizon(flat_profile(0.0), flat_profile(0.0));
    // An equator star two hours west stands about 39 degrees high.
    const double ra = sim_wrap_24(sim_local_sidereal_hours(t0) - 2.0);
    QVERIFY(model.slew(make_sim_target(QStringLiteral("High"), ra, 0.0, 2000.0)));
    // The 90 degrees of declination take 30 s, so after a minute the telescope is tracking. The
    // skyline is raised only then, because a slew to this star under the new profile would be
    // refused.
    model.advance_to(t0 + 60.0);
    QCOMPARE(model.state().mode, Avrel_tel_mode::tracking);
    const double zenith = model.state().zenith_deg;
    model.set_horizon(flat_profile(45.0), flat_profile(45.0));
    model.advance_to(t0 + 120.0);
    const Avrel_telescope_state s = model.state();
    QCOMPARE(s.mode, Avrel_tel_mode::stopped);
    QVERIFY(model.has_limit_stop());
    // Stopped at once: it moved no more than the sky turns in a minute.
    QVERIFY2(std::fabs(s.zenith_deg - zenith) < 0.3,
             qPrintable(QStringLiteral("Z %1, was %2 (within 0.3 deg)").arg(s.zenith_deg).arg(zenith)));
}

// In the second and third rows the star crosses the meridian while tracked. The telescope stays
// flipped, so it stops at the reverse skyline although the star now stands in the west, and the
// direct one has no say.
void Test_telescope_model::tracking_stops_at_the_profile_data()
{
    QTest::addColumn<double>("start_ha"); // hours, of a star on the equator
    QTest::addColumn<double>("direct"); // altitude of each skyline
    QTest::addColumn<double>("reverse");
    QTest::addColumn<double>("limit"); // the altitude it stops at in the west
    QTest::addColumn<double>("jump"); // hours in one advance
    QTest::newRow("west, direct side") << 2.0 << 10.0 << 0.0 << 10.0 << 6.0;
    QTest::newRow("from the east, flipped: the reverse skyline") << -1.0 << 0.0 << 10.0 << 10.0 << 9.0;
    QTest::newRow("flipped, the lower reverse skyline") << -1.0 << 10.0 << 0.0 << 0.0 << 9.0;
    // Within these 30 hours the star sets after about 3 h, rises after about 17 h and sets again.
    // Looking at the end of the step alone would miss what happened between, so the step has to
    // find where the track meets the skyline.
    QTest::newRow("a jump past its setting and rising again") << 2.0 << 10.0 << 0.0 << 10.0 << 30.0;
}

void Test_telescope_model::tracking_stops_at_the_profile()
{
    QFETCH(double, start_ha);
    QFETCH(double, direct);
    QFETCH(double, reverse);
    QFETCH(double, limit);
    QFETCH(double, jump);
    const double t0 = utc_of(reference_instant);
    Avrel_telescope_model jumped(t0);
    jumped.set_horizon(flat_profile(direct), flat_profile(reverse));
    const double ra = sim_wrap_24(sim_local_sidereal_hours(t0) - start_ha);
    QVERIFY(jumped.slew(make_sim_target(QStringLiteral("Sunset"), ra, 0.0, 2000.0)));
    jumped.advance_to(t0 + 60.0);
    QCOMPARE(jumped.state().mode, Avrel_tel_mode::tracking);
    // The copy is taken once tracking has begun, so both models start from the same state and
    // differ just in the size of their steps.
    Avrel_telescope_model stepped = jumped;

    const double end = t0 + 60.0 + jump * 3600.0;
    jumped.advance_to(end);
    // One model walks in steps of a minute and the other takes the whole time in one. The last
    // call brings the walking one to exactly the same end, which the comparison of utc below
    // needs.
    for (double t = t0 + 120.0; t < end; t += 60.0)
        stepped.advance_to(t);
    stepped.advance_to(end);
    const double setting = equator_setting_hours(limit);
    for (const Avrel_telescope_model *model : {&jumped, &stepped}) {
        const Avrel_telescope_state s = model->state();
        QCOMPARE(s.mode, Avrel_tel_mode::stopped);
        // The clock runs on to the requested time even though the axes stopped earlier in the
        // step.
        QCOMPARE(s.utc, end);
        QVERIFY(model->has_limit_stop());
        // held where it met the skyline: 1e-4 h is 0.0015 degrees
        QVERIFY2(std::fabs(s.ha_hours - setting) < 1e-4 && std::fabs(s.dec_deg) < 1e-9,
                 qPrintable(QStringLiteral("HA %1 h, Dec %2 (want HA %3 h)")
                                .arg(s.ha_hours, 0, 'f', 6)
                                .arg(s.dec_deg)
                                .arg(setting, 0, 'f', 6)));
        QVERIFY2(std::fabs(s.zenith_deg - (90.0 - limit)) < 1e-3, qPrintable(QString::number(s.zenith_deg, 'f', 6)));
        const Avrel_sim_limit stop = model->limit_stop();
        // The limit itself is compared exactly, as it is derived from the profile and not searched
        // for. The stop counts as at the skyline and not below it, so below must be false.
        QVERIFY2(std::fabs(stop.zenith_deg - (90.0 - limit)) < 1e-3 && stop.limit_zenith_deg == 90.0 - limit
                     && !stop.below,
                 qPrintable(QStringLiteral("Z %1, limit %2").arg(stop.zenith_deg).arg(stop.limit_zenith_deg)));
        QCOMPARE(stop.flipped, start_ha < 0);
        // Azimuth counts from south towards west here. A star on the equator sets at 90 with a
        // level skyline, and meets a skyline of 10 degrees at about 80.
        QVERIFY(stop.azimuth_deg > 60.0 && stop.azimuth_deg < 100.0); // in the west
    }
    // The record of the stop stays after the telescope has halted, until it is cleared by this
    // call.
    jumped.clear_limit_stop();
    QVERIFY(!jumped.has_limit_stop());
}

void Test_telescope_model::precession_to_j2000()
{
    // At RA 0 and Dec 0 the precession is m = 3.075 s of time a year in RA and
    // n = 20.04 arcsec a year in Dec.
    const Avrel_sim_target target = make_sim_target(QStringLiteral("P"), 0.0, 0.0, 2050.0);
    // Going back 50 years takes about 154 s off an RA of 0, and the result wraps to just below 24
    // h. Subtracting 24 turns it into a small negative shift that can be compared with -50 *
    // 3.075.
    const double shift = (target.ra2000_hours - 24.0) * 3600.0;
    QVERIFY2(std::fabs(shift + 50 * 3.075) < 1.0, qPrintable(QString::number(shift)));
    const double dec_shift = target.dec2000_deg * 3600.0;
    QVERIFY2(std::fabs(dec_shift + 50 * 20.04) < 2.0, qPrintable(QString::number(dec_shift)));
    // A position already given for 2000 must come through unchanged, with no rounding from a
    // needless rotation.
    const Avrel_sim_target j2000 = make_sim_target(QStringLiteral("Q"), 5.5, 22.0, 2000.0);
    QCOMPARE(j2000.ra2000_hours, 5.5);
    QCOMPARE(j2000.dec2000_deg, 22.0);
}

void Test_telescope_model::coordinate_texts_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<bool>("ra");
    QTest::addColumn<QByteArray>("text");
    QTest::newRow("RA") << 5.0 + 34.0 / 60 + 31.94 / 3600 << true << QByteArray("05:34:31.94");
    QTest::newRow("RA rounds up to the next hour") << 1.9999999 << true << QByteArray("02:00:00.00");
    QTest::newRow("RA of 24 hours") << 24.0 << true << QByteArray("00:00:00.00");
    QTest::newRow("negative RA wraps") << -1.0 << true << QByteArray("23:00:00.00");
    QTest::newRow("Dec") << 22.0 + 52.2 / 3600 << false << QByteArray("+22:00:52.2");
    // The degrees field is 00 here and cannot carry a sign, so the minus must come from the value.
    // In the next row -0.036 arcsec rounds to zero at one decimal, and the sign is decided after
    // rounding.
    QTest::newRow("small negative Dec") << -0.5 << false << QByteArray("-00:30:00.0");
    QTest::newRow("Dec rounding to zero keeps +") << -0.00001 << false << QByteArray("+00:00:00.0");
}

void Test_telescope_model::coordinate_texts()
{
    QFETCH(double, value);
    QFETCH(bool, ra);
    QFETCH(QByteArray, text);
    QCOMPARE(ra ? sim_ra_text(value) : sim_dec_text(value), text);
}

// Reading is strict: three fields in range, a sign for declinations alone, and no second sign or
// leading space. In -00:30:00 the minus has to survive a degrees field of zero and give -0.5.
void Test_telescope_model::coordinate_reading_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<bool>("ra");
    QTest::addColumn<bool>("good");
    QTest::addColumn<double>("value");
    QTest::newRow("RA") << QByteArray("12:30:00") << true << true << 12.5;
    QTest::newRow("RA with decimals") << QByteArray("05:34:31.94") << true << true << 5.0 + 34.0 / 60 + 31.94 / 3600;
    QTest::newRow("RA 25:99:99.9") << QByteArray("25:99:99.9") << true << false << 0.0;
    QTest::newRow("RA without seconds") << QByteArray("12:30") << true << false << 0.0;
    QTest::newRow("RA with a sign") << QByteArray("+12:30:00") << true << false << 0.0;
    QTest::newRow("Dec with plus") << QByteArray("+45:00:00") << false << true << 45.0;
    QTest::newRow("Dec -00:30:00") << QByteArray("-00:30:00") << false << true << -0.5;
    QTest::newRow("Dec +-5:0:0") << QByteArray("+-5:0:0") << false << false << 0.0;
    QTest::newRow("Dec 91") << QByteArray("91:00:00") << false << false << 0.0;
    // Form decoding often turns a plus into a space. The reader does not guess it back, which is
    // why the query parser has to leave the plus alone.
    QTest::newRow("Dec with a space for the plus") << QByteArray(" 45:00:00") << false << false << 0.0;
}

void Test_telescope_model::coordinate_reading()
{
    QFETCH(QByteArray, text);
    QFETCH(bool, ra);
    QFETCH(bool, good);
    QFETCH(double, value);
    double read = -1;
    QString why;
    const bool ok = ra ? sim_read_ra(text, &read, &why) : sim_read_dec(text, &read, &why);
    QCOMPARE(ok, good);
    // An accepted text must give the value to within 1e-12. A refused one must come with a reason,
    // and the value is then not looked at.
    if (good)
        QVERIFY2(std::fabs(read - value) < 1e-12, qPrintable(QString::number(read, 'f', 12)));
    else
        QVERIFY(!why.isEmpty());
}

void Test_telescope_model::query_decoding_data()
{
    QTest::addColumn<QByteArray>("query");
    QTest::addColumn<QByteArray>("key");
    QTest::addColumn<QByteArray>("value");
    QTest::newRow("plus stays a plus") << QByteArray("Dec=+45:00:00") << QByteArray("Dec") << QByteArray("+45:00:00");
    QTest::newRow("%20 is a space") << QByteArray("Name=M%2031") << QByteArray("Name") << QByteArray("M 31");
    // The query is split at & and = before the escapes are decoded. In the other order the encoded
    // & and = inside the value would be taken for separators and cut it short.
    QTest::newRow("encoded & = # %") << QByteArray("A=1&Pass=a%26b%3Dc%23d%25e&B=2") << QByteArray("Pass")
                                     << QByteArray("a&b=c#d%e");
    QTest::newRow("second = belongs to the value") << QByteArray("K=a=b") << QByteArray("K") << QByteArray("a=b");
    QTest::newRow("bad escapes stay") << QByteArray("K=%zz%4") << QByteArray("K") << QByteArray("%zz%4");
    // The expected bytes are written as two literals because a hexadecimal escape takes in as many
    // hex digits as follow. In a single literal the digits 31 would become part of the second
    // escape.
    QTest::newRow("UTF-8 bytes") << QByteArray("Name=%D0%9C31") << QByteArray("Name")
                                 << QByteArray("\xd0\x9c"
                                               "31");
    // A word without = counts as present with an empty value. The found flag tells this apart from
    // a key that is absent.
    QTest::newRow("bare word") << QByteArray("dir") << QByteArray("dir") << QByteArray();
}

void Test_telescope_model::query_decoding()
{
    QFETCH(QByteArray, query);
    QFETCH(QByteArray, key);
    QFETCH(QByteArray, value);
    bool found = false;
    QCOMPARE(sim_query_value(parse_sim_query(query), key, &found), value);
    QVERIFY(found);
}

// The endpoint all stands for the four single ones. For the refused rows the columns after good
// are fillers, since the test returns before it reads them.
void Test_telescope_model::fault_options_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("good");
    QTest::addColumn<int>("endpoints");
    QTest::addColumn<int>("delay");
    QTest::addColumn<int>("status");
    QTest::addColumn<bool>("hang");
    QTest::addColumn<bool>("close");
    QTest::addColumn<int>("body");
    const int none = int(Avrel_sim_body_fault::none);
    QTest::newRow("delay") << QStringLiteral("state:delay=3000") << true << 1 << 3000 << 0 << false << false << none;
    QTest::newRow("status") << QStringLiteral("users:status=500") << true << 1 << 0 << 500 << false << false << none;
    QTest::newRow("hang on every endpoint")
        << QStringLiteral("all:hang") << true << 4 << 0 << 0 << true << false << none;
    QTest::newRow("several") << QStringLiteral("horizon:delay=10,close,body=nonewline") << true << 1 << 10 << 0 << false
                             << true << int(Avrel_sim_body_fault::no_final_newline);
    QTest::newRow("unknown endpoint") << QStringLiteral("sky:hang") << false << 0 << 0 << 0 << false << false << none;
    QTest::newRow("no fault named") << QStringLiteral("state:") << false << 0 << 0 << 0 << false << false << none;
    QTest::newRow("bad status") << QStringLiteral("state:status=42") << false << 0 << 0 << 0 << false << false << none;
    QTest::newRow("bad body") << QStringLiteral("state:body=noise") << false << 0 << 0 << 0 << false << false << none;
    QTest::newRow("negative delay") << QStringLiteral("state:delay=-1") << false << 0 << 0 << 0 << false << false
                                    << none;
}

void Test_telescope_model::fault_options()
{
    QFETCH(QString, text);
    QFETCH(bool, good);
    QList<Avrel_sim_endpoint> endpoints;
    Avrel_sim_fault fault;
    QString error;
    QCOMPARE(parse_sim_fault_option(text, &endpoints, &fault, &error), good);
    if (!good) {
        // The message has to quote the option as given, so that the user can tell which of several
        // options was wrong.
        QVERIFY(error.contains(text));
        return;
    }
    QTEST(int(endpoints.size()), "endpoints");
    QTEST(fault.delay_ms, "delay");
    QTEST(fault.http_status, "status");
    QTEST(fault.hang, "hang");
    QTEST(fault.close_mid_body, "close");
    QTEST(int(fault.body), "body");
}

// An endpoint count of 0 marks a row that must be refused, and the items column then holds a part
// of the error message. The lengths are tested at their edges: a reason of 4194304 passes and one
// more is refused.
void Test_telescope_model::fault_option_items_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("endpoints");
    QTest::addColumn<QString>("items"); // the fault written back; for a refusal, the error
    QTest::newRow("trickle") << QStringLiteral("state:trickle=250") << 1 << QStringLiteral("trickle=250");
    QTest::newRow("oversize everywhere") << QStringLiteral("all:oversize=64") << 4 << QStringLiteral("oversize=64");
    // Faults are written back in a fixed order, whatever order they were given in. Here the
    // redirect came first and the delay is printed first.
    QTest::newRow("redirect after a delay")
        << QStringLiteral("command:redirect=308,delay=5") << 1 << QStringLiteral("delay=5,redirect=308");
    QTest::newRow("longest reason") << QStringLiteral("users:reason=4194304") << 1 << QStringLiteral("reason=4194304");
    QTest::newRow("reset") << QStringLiteral("horizon:reset") << 1 << QStringLiteral("reset");
    QTest::newRow("old and new together") << QStringLiteral("state:reason=100,status=503,body=nul,hang") << 1
                                          << QStringLiteral("status=503,hang,body=nul,reason=100");
    QTest::newRow("redirect 304") << QStringLiteral("state:redirect=304") << 0
                                  << QStringLiteral("fault <state:redirect=304>: redirect is "
                                                    "301, 302, 303, 307 or 308");
    QTest::newRow("redirect 200") << QStringLiteral("state:redirect=200") << 0 << QStringLiteral("redirect is 301");
    QTest::newRow("trickle 0") << QStringLiteral("state:trickle=0") << 0
                               << QStringLiteral("trickle is milliseconds between bytes, 1 to "
                                                 "60000");
    QTest::newRow("oversize beyond 4 GiB")
        << QStringLiteral("state:oversize=4097") << 0 << QStringLiteral("oversize is mebibytes");
    QTest::newRow("reason beyond 4 MiB") << QStringLiteral("state:reason=4194305") << 0
                                         << QStringLiteral("reason is a length");
    QTest::newRow("reset with a value") << QStringLiteral("state:reset=1") << 0
                                        << QStringLiteral("unknown <reset=1>; use delay=MS, "
                                                          "status=CODE, hang, close, body=");
    QTest::newRow("trickle without its value")
        << QStringLiteral("state:trickle") << 0 << QStringLiteral("unknown <trickle>");
}

void Test_telescope_model::fault_option_items()
{
    QFETCH(QString, text);
    QFETCH(int, endpoints);
    QFETCH(QString, items);
    QList<Avrel_sim_endpoint> chosen;
    Avrel_sim_fault fault;
    QString error;
    const bool good = parse_sim_fault_option(text, &chosen, &fault, &error);
    QCOMPARE(good, endpoints > 0);
    if (!good) {
        QVERIFY2(error.contains(items), qPrintable(error));
        return;
    }
    QCOMPARE(int(chosen.size()), endpoints);
    QCOMPARE(sim_fault_text(fault), items);
    QVERIFY(fault.any());
    // written back, it reads as the same fault
    Avrel_sim_fault again;
    // Reading the text back and writing it again shows that no item is lost between the parser and
    // the writer. A new kind of fault has to be added to both of them, or this check fails.
    QVERIFY(parse_sim_fault_option(QStringLiteral("state:") + items, &chosen, &again, &error));
    QCOMPARE(sim_fault_text(again), items);
}

// The second fault wins wherever it sets something, and what it leaves unset shows through from
// the first. The delay of 3000 replaces 200, status and hang are added, and close and the body
// fault remain.
void Test_telescope_model::faults_laid_over_each_other()
{
    Avrel_sim_fault fixed;
    fixed.delay_ms = 200;
    fixed.close_mid_body = true;
    fixed.body = Avrel_sim_body_fault::nul_bytes;
    Avrel_sim_fault timed;
    timed.delay_ms = 3000;
    timed.http_status = 503;
    timed.hang = true;
    QCOMPARE(sim_fault_text(sim_fault_over(fixed, timed)), QStringLiteral("delay=3000,status=503,hang,close,body=nul"));
    // nothing over it changes nothing; it over nothing is itself
    QCOMPARE(sim_fault_text(sim_fault_over(fixed, Avrel_sim_fault())), sim_fault_text(fixed));
    QCOMPARE(sim_fault_text(sim_fault_over(Avrel_sim_fault(), timed)), sim_fault_text(timed));
}

void Test_telescope_model::schedule_file_data()
{
    QTest::addColumn<QByteArray>("text");
    // the entries as "START+DURATION ENDPOINT:FAULT (line)"; for a refusal, the error
    QTest::addColumn<QString>("read");
    QTest::addColumn<bool>("good");
    QTest::newRow("entries, comments and blank lines")
        << QByteArray("# rehearsal of a bad night\n\n10 30 state delay=3000\n"
                      "  45.5\t2.25  all   status=500,close \n#0 1 users hang\n")
        << QStringLiteral("10+30 state:delay=3000 (3); 45.5+2.25 all:status=500,close (4)") << true;
    // A file without entries is a valid schedule that does nothing.
    QTest::newRow("empty") << QByteArray("# nothing\n") << QString() << true;
    QTest::newRow("new faults") << QByteArray("0 0.5 command reset\n1 1 horizon trickle=50\n")
                                << QStringLiteral("0+0.5 command:reset (1); 1+1 horizon:trickle=50 (2)") << true;
    QTest::newRow("bad fault") << QByteArray("0 1 state hang\n5 1 state boom\n")
                               << QStringLiteral("line 2: fault <state:boom>: unknown <boom>") << false;
    QTest::newRow("bad endpoint") << QByteArray("0 1 sky hang\n")
                                  << QStringLiteral("line 1: fault <sky:hang>: endpoint is") << false;
    QTest::newRow("start not a number") << QByteArray("\n\nsoon 1 state hang\n")
                                        << QStringLiteral("line 3: START <soon> is not a number") << false;
    QTest::newRow("negative start") << QByteArray("-1 1 state hang\n") << QStringLiteral("line 1: START is seconds")
                                    << false;
    QTest::newRow("zero duration") << QByteArray("1 0 state hang\n")
                                   << QStringLiteral("line 1: DURATION is seconds, above 0") << false;
    QTest::newRow("endless duration") << QByteArray("1 inf state hang\n") << QStringLiteral("line 1: DURATION")
                                      << false;
    // The file separates endpoint and fault by a space, while the command option uses a colon.
    // With the colon this line has three fields where four are wanted.
    QTest::newRow("fault in the option's form")
        << QByteArray("1 2 state:hang\n") << QStringLiteral("line 1: want START DURATION ENDPOINT FAULT") << false;
    QTest::newRow("trailing word") << QByteArray("1 2 state hang now\n")
                                   << QStringLiteral("line 1: want START DURATION") << false;
}

void Test_telescope_model::schedule_file()
{
    QFETCH(QByteArray, text);
    QFETCH(QString, read);
    QFETCH(bool, good);
    Avrel_sim_schedule schedule;
    QString error;
    QCOMPARE(parse_sim_schedule(text, &schedule, &error), good);
    if (!good) {
        // The error is compared from its beginning, so the line number must be right and a row may
        // leave out the rest of the message.
        QVERIFY2(error.startsWith(read), qPrintable(error));
        return;
    }
    QStringList entries;
    for (const Avrel_sim_timed_fault &entry : schedule)
        entries
            << QStringLiteral("%1+%2 %3 (%4)").arg(entry.start_s).arg(entry.duration_s).arg(entry.text).arg(entry.line);
    QCOMPARE(entries.join(QStringLiteral("; ")), read);
    for (const Avrel_sim_timed_fault &entry : schedule) {
        QVERIFY(entry.fault.any());
        // An entry is in force from its start up to, but not including, its end. With start 10 and
        // duration 30 it is off at 9.999, on at 10 and off again at 40, so an entry that begins at
        // 40 does not overlap it.
        QVERIFY(!entry.in_force_at(entry.start_s - 0.001));
        QVERIFY(entry.in_force_at(entry.start_s));
        QVERIFY(!entry.in_force_at(entry.start_s + entry.duration_s));
    }
}

void Test_telescope_model::body_faults()
{
    const QByteArray body("User=guest\nLevel=1\nState=Ok\n");
    QCOMPARE(apply_body_fault(body, Avrel_sim_body_fault::none), body);
    QCOMPARE(apply_body_fault(body, Avrel_sim_body_fault::empty), QByteArray());
    QCOMPARE(apply_body_fault(body, Avrel_sim_body_fault::no_final_newline),
             QByteArray("User=guest\nLevel=1\nState=Ok"));
    const QByteArray nul = apply_body_fault(body, Avrel_sim_body_fault::nul_bytes);
    const QList<QByteArray> nul_lines = nul.split('\n');
    // The body ends in a newline, so splitting gives its three lines and an empty fourth piece.
    // Each of the three must keep its own text in front of the first NUL.
    QCOMPARE(nul_lines.size(), 4);
    for (int i = 0; i < 3; ++i) {
        QVERIFY(nul_lines.at(i).contains('\0'));
        QCOMPARE(nul_lines.at(i).left(nul_lines.at(i).indexOf('\0')), body.split('\n').at(i));
    }
    const QList<QByteArray> long_lines = apply_body_fault(body, Avrel_sim_body_fault::overlong_line).split('\n');
    // The long line is put in after the first one and the others stay whole: User, the long line,
    // Level, State and the empty piece after the last newline.
    QCOMPARE(long_lines.size(), 5);
    QCOMPARE(long_lines.at(0), QByteArray("User=guest"));
    QCOMPARE(long_lines.at(1).size(), sim_overlong_line_size);
    QCOMPARE(long_lines.at(3), QByteArray("State=Ok"));
    const QByteArray garbage = apply_body_fault(body, Avrel_sim_body_fault::garbage);
    QCOMPARE(garbage, apply_body_fault(body, Avrel_sim_body_fault::garbage)); // repeatable
    QVERIFY(garbage.endsWith('\n'));
    // No line of the garbage may begin with a letter, so none can pass for a line such as Level=1.
    // The test for an empty line comes first because at(0) needs a character, and the cast is
    // needed because isalpha is undefined for negative values.
    for (const QByteArray &line : garbage.split('\n')) {
        QVERIFY(!line.contains('\0'));
        QVERIFY2(line.isEmpty() || !std::isalpha(static_cast<unsigned char>(line.at(0))), line.constData());
    }
}

// The side is named in the comments ahead of the first point. If both names appear there the later
// one holds, a comment after the first point has no effect, and without a name the profile is
// direct.
void Test_telescope_model::horizon_file_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<int>("points"); // -1: refused
    QTest::addColumn<bool>("reverse");
    QTest::newRow("direct") << QByteArray("# skyline, direct\n0 1.5\n1 2\n") << 2 << false;
    QTest::newRow("reverse") << QByteArray("# skyline, reverse\n# az alt\n0 1.5\n") << 1 << true;
    QTest::newRow("no name: direct") << QByteArray("0 1.5\n") << 1 << false;
    QTest::newRow("direct said after reverse") << QByteArray("# reverse\n# direct\n0 1\n") << 1 << false;
    QTest::newRow("comment after the first point") << QByteArray("# direct\n0 1\n# reverse\n1 1\n") << 2 << false;
    QTest::newRow("text for a number") << QByteArray("# direct\n0 high\n") << -1 << false;
    QTest::newRow("three fields") << QByteArray("# direct\n0 1 2\n") << -1 << false;
    QTest::newRow("azimuth beyond 360") << QByteArray("# direct\n361 1\n") << -1 << false;
    // A file without points is refused, although the altitude function accepts an empty profile. A
    // file that lost its contents can therefore not remove the skyline unnoticed.
    QTest::newRow("no points") << QByteArray("# direct\n") << -1 << false;
}

void Test_telescope_model::horizon_file()
{
    QFETCH(QByteArray, text);
    QFETCH(int, points);
    QFETCH(bool, reverse);
    Avrel_sim_horizon_file horizon;
    QString error;
    QCOMPARE(parse_sim_horizon(text, &horizon, &error), points >= 0);
    if (points < 0) {
        QVERIFY(!error.isEmpty());
        return;
    }
    QCOMPARE(horizon.points, points);
    QCOMPARE(horizon.reverse, reverse);
    // The text is kept byte for byte, comments and order of points included, apart from the
    // profile that is derived from it.
    QCOMPARE(horizon.text, text); // served as it stands
}

void Test_telescope_model::users_file_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<int>("count"); // -1: refused
    // The description is the rest of the line and may contain spaces or be absent, as for the
    // second account. Spaces around the fields do not count.
    QTest::newRow("accounts and comments")
        << QByteArray("# name level password description\n\nguest 1 plume Guest user\n"
                      "  observer   3  a+b%c  \n")
        << 2;
    QTest::newRow("level 6") << QByteArray("root 6 secret Admin\n") << -1;
    QTest::newRow("level not a number") << QByteArray("root x secret Admin\n") << -1;
    QTest::newRow("one-letter password") << QByteArray("guest 1 p Guest\n") << -1;
    QTest::newRow("no password") << QByteArray("guest 1\n") << -1;
    // A name may appear once. The second line is refused even though its level differs, so no
    // account can replace an earlier one.
    QTest::newRow("twice") << QByteArray("a 1 pw\na 2 pw\n") << -1;
    QTest::newRow("bad name") << QByteArray("a&b 1 pw\n") << -1;
}

void Test_telescope_model::users_file()
{
    QFETCH(QByteArray, text);
    QFETCH(int, count);
    Avrel_sim_users users;
    QString error;
    const bool ok = parse_sim_users(text, &users, &error);
    QCOMPARE(ok, count >= 0);
    if (!ok) {
        // Each refusal names the line it came from.
        QVERIFY(error.startsWith(QStringLiteral("line ")));
        return;
    }
    QCOMPARE(users.size(), count);
    // These checks know the accounts of the one accepted row. Another accepted row with different
    // accounts would fail here and would need expected values of its own.
    QCOMPARE(users.at(0).description, QByteArray("Guest user"));
    QCOMPARE(users.at(1).level, 3);
    // Name and password must match exactly, with upper and lower case kept apart. A plus and a
    // space in the password are different characters, in step with the query parser, which does
    // not turn one into the other.
    QVERIFY(find_sim_user(users, "observer", "a+b%c"));
    QVERIFY(!find_sim_user(users, "observer", "a b%c"));
    QVERIFY(!find_sim_user(users, "Observer", "a+b%c"));
}

// The model needs no display, so this main starts a core application without a GUI. The moc output
// is included below because the class with Q_OBJECT is declared in a source file and not in a
// header.
QTEST_GUILESS_MAIN(Test_telescope_model)
#include "test_telescope_model.moc"
