// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/verify_close.h"
#include "objects/horizontal.h"
#include "objects/target_altitude.h"

#include <QtTest>

#include <erfa.h>
#include <erfam.h>

#include <cmath>

// Where a target stands now, and the horizon profile's zenith distance at
// its azimuth: what the list's tooltips and the slew check use.
class Test_target_altitude : public QObject
{
    Q_OBJECT

private slots:
    void agrees_with_erfa();
    void airmass_data();
    void airmass();
    void horizon_interpolation_data();
    void horizon_interpolation();
    void present_side_data();
    void present_side();
};

namespace {

// Fills the points in the order given, without sorting. The number of points is not stored in the
// result, so a caller passes it separately.
Avrel_horizon_points profile(std::initializer_list<std::pair<double, double>> points)
{
    Avrel_horizon_points result;
    size_t i = 0;
    for (const auto &point : points) {
        result[i].azimuth = point.first;
        result[i].zenith_distance = point.second;
        ++i;
    }
    return result;
}

} // namespace

void Test_target_altitude::agrees_with_erfa()
{
    // The site keeps the sine of its latitude, while ERFA wants the angle in radians.
    const double phi = std::asin(site::sin_latitude);
    int compared = 0;
    for (double sidereal : {0.0, 23332.0, 61234.5}) {
        // Right ascension and sidereal time are in seconds of time, so 1800 is half an hour and
        // 86400 a full turn.
        for (double ra = 0.0; ra < 86400.0; ra += 1800.0) {
            for (double dec_degrees = -60.0; dec_degrees <= 88.0; dec_degrees += 4.0) {
                // The declination goes in as arcseconds, hence the factor 3600.
                const Avrel_target_altitude where = target_altitude(ra, dec_degrees * 3600.0, sidereal);
                // One second of time is 15 arcseconds. At sidereal time 0 and right ascension 1800
                // this is -27000 arcseconds, or -7.5 degrees; eraAnpm keeps the angle within half
                // a turn of zero.
                const double ha = eraAnpm((sidereal - ra) * 15.0 * ERFA_DAS2R);
                double az = 0.0;
                double el = 0.0;
                eraHd2ae(ha, dec_degrees * ERFA_DD2R, phi, &az, &el);
                // 1e-6 degrees (3.6 mas): the site's own constants agree
                // with ERFA to better than that away from the zenith.
                // +12 and -12 hours are the same hour angle.
                verify_close(std::remainder(where.hour_angle - ha * ERFA_DR2D / 15.0, 24.0), 0.0, 1e-9, "hour angle");
                QVERIFY(where.hour_angle >= -12.0 && where.hour_angle <= 12.0);
                verify_close(where.zenith_distance, 90.0 - el * ERFA_DR2D, 1e-6, "zenith distance");
                verify_close(where.altitude, el * ERFA_DR2D, 1e-6, "altitude");
                // ERFA counts azimuth from north through east; ours from
                // south through west, 0 to 360.
                QVERIFY(where.azimuth >= 0.0 && where.azimuth < 360.0);
                // Close to the zenith a tiny shift in position swings the azimuth widely, so it is
                // compared only more than 1 degree away.
                if (std::fabs(90.0 - el * ERFA_DR2D) > 1.0) {
                    // Half a turn changes the zero from north to south while the direction of
                    // counting stays the same: east is 90 for ERFA and 270 here.
                    const double erfa_azimuth = std::fmod(az * ERFA_DR2D + 180.0, 360.0);
                    // Folds the difference across the 0/360 seam, so 359.999999 against 0 counts
                    // as a millionth of a degree and not as a full turn.
                    const double difference = std::remainder(where.azimuth - erfa_azimuth, 360.0);
                    verify_close(difference, 0.0, 1e-5, "azimuth");
                }
                ++compared;
            }
        }
    }
    // The loops make 3 * 48 * 38 = 5472 comparisons; the bound catches a grid that has shrunk by
    // mistake.
    QVERIFY(compared > 3000);
}

void Test_target_altitude::airmass_data()
{
    QTest::addColumn<double>("altitude");
    QTest::addColumn<double>("expected");
    QTest::addColumn<double>("tolerance");
    // The formula's own figures: 1 at the zenith, 38.75 at the horizon,
    // and close to sec(z) high in the sky.
    QTest::newRow("zenith") << 90.0 << 1.0 << 1e-5;
    // At altitude 0 the angle is 244 / 165 = 1.479 degrees, and one over its sine gives the 38.75
    // of the next row.
    QTest::newRow("horizon") << 0.0 << 1.0 / std::sin(244.0 / 165.0 * ERFA_DD2R) << 1e-9;
    QTest::newRow("horizon, two decimals") << 0.0 << 38.75 << 0.005;
    QTest::newRow("altitude 60, near sec z") << 60.0 << 1.0 / std::cos(30.0 * ERFA_DD2R) << 0.002;
    // The zenith distance is 60 degrees, whose secant is exactly 2.
    QTest::newRow("altitude 30, near sec z") << 30.0 << 2.0 << 0.01;
    QTest::newRow("altitude 10") << 10.0 << 5.58 << 0.005;
    // Zero stands for no airmass, and the tolerance of 0 asks for exactly that value.
    QTest::newRow("below the horizon: none") << -0.5 << 0.0 << 0.0;
}

void Test_target_altitude::airmass()
{
    QFETCH(double, altitude);
    QFETCH(double, expected);
    QFETCH(double, tolerance);
    verify_close(pickering_airmass(altitude), expected, tolerance, "airmass");
}

void Test_target_altitude::horizon_interpolation_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<double>("azimuth");
    QTest::addColumn<double>("expected");
    // Points out of order in the chart's azimuth, as the TCS lists them
    // from north: 270, 0, 90, 180.
    QTest::newRow("on a point") << 4 << 270.0 << 80.0;
    // Halfway from 180 (90.0) to 270 (80.0), which gives 85.0.
    QTest::newRow("between two points") << 4 << 225.0 << 85.0;
    // A quarter of the way from 0 (70.0) to 90 (60.0): 70 - 0.25 * 10 = 67.5.
    QTest::newRow("a quarter of the way") << 4 << 22.5 << 67.5;
    // Halfway from 270 (80.0) over the seam to 0 (70.0). The next row asks for the same direction
    // as -45.
    QTest::newRow("across 360") << 4 << 315.0 << 75.0;
    QTest::newRow("across 360, negative azimuth") << 4 << -45.0 << 75.0;
    QTest::newRow("360 is 0") << 4 << 360.0 << 70.0;
    QTest::newRow("one point: flat") << 1 << 10.0 << 80.0;
    QTest::newRow("no points: the mathematical horizon") << 0 << 123.0 << 90.0;
}

void Test_target_altitude::horizon_interpolation()
{
    QFETCH(int, count);
    QFETCH(double, azimuth);
    QFETCH(double, expected);
    // All rows share these four points and count decides how many are used: with 1 only the point
    // at 270 is left, so its 80.0 holds at every azimuth.
    const Avrel_horizon_points points = profile({{270.0, 80.0}, {0.0, 70.0}, {90.0, 60.0}, {180.0, 90.0}});
    verify_close(horizon_zenith_at(points, count, azimuth), expected, 1e-9, "horizon zenith distance");
}

void Test_target_altitude::present_side_data()
{
    QTest::addColumn<int>("direct_count");
    QTest::addColumn<int>("reverse_count");
    QTest::addColumn<bool>("flipped");
    QTest::addColumn<double>("expected");
    QTest::newRow("direct side") << 1 << 1 << false << 80.0;
    QTest::newRow("flipped side") << 1 << 1 << true << 70.0;
    // With no points for the flipped side, the direct profile stands in. The next row shows that
    // this does not work the other way: without a direct profile the result is the flat 90.
    QTest::newRow("flipped, only direct loaded") << 1 << 0 << true << 80.0;
    QTest::newRow("direct side, only reverse loaded") << 0 << 1 << false << 90.0;
    QTest::newRow("nothing loaded") << 0 << 0 << true << 90.0;
}

void Test_target_altitude::present_side()
{
    QFETCH(int, direct_count);
    QFETCH(int, reverse_count);
    QFETCH(bool, flipped);
    QFETCH(double, expected);
    const Avrel_horizon_points direct = profile({{0.0, 80.0}});
    const Avrel_horizon_points reverse = profile({{0.0, 70.0}});
    // Each profile has one point, so it is flat and the azimuth of 40 has no effect; the value
    // returned tells which profile was used.
    verify_close(present_horizon_zenith_at(direct, direct_count, reverse, reverse_count, flipped, 40.0), expected,
                 1e-12, "horizon zenith distance");
    Avrel_target_altitude where;
    where.zenith_distance = expected + 0.05;
    // A larger zenith distance is lower in the sky, so 0.05 degrees more is below the horizon.
    // Exactly on the horizon does not count as below.
    QVERIFY(below_horizon(where, expected));
    where.zenith_distance = expected;
    QVERIFY(!below_horizon(where, expected));
}

QTEST_APPLESS_MAIN(Test_target_altitude)
#include "test_target_altitude.moc"
