// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/verify_close.h"
#include "objects/avrel_object.h"
#include "objects/horizontal.h"
#include "objects/sidereal_time.h"

#include "common/verify_close.h"

#include <QDateTime>
#include <QtTest>

#include <erfa.h>
#include <erfam.h>

#include <cmath>
#include <ctime>

// Checks the change from equatorial to horizontal coordinates, the matching rates, and the
// sidereal time estimated from a clock, against worked values, ERFA and a second calculation. The
// position functions read the global sidereal_time and clock_sidereal_time sets it; a negative
// value means unset. init puts it at -1 before each test and data row, so a test that needs a
// position sets it first. The time zone is process-wide as well, and cleanup restores it.
class Test_horizontal : public QObject
{
    Q_OBJECT

private slots:
    void init() { sidereal_time = -1.0; }
    void equatorial_worked_values_data();
    void equatorial_worked_values();
    void unset_sidereal_time_gives_zero();
    void hour_angle_wraps_once();
    void agrees_with_erfa();
    void hour_angle_grid_conversion_data();
    void hour_angle_grid_conversion();
    void rates_data();
    void rates();
    void clock_estimate_data();
    void clock_estimate();
    void clock_estimate_in_every_zone_data();
    void clock_estimate_in_every_zone();
    void cleanup();

private:
    // Read when the test object is made, before a test changes TZ. The flag below tells an unset
    // variable from an empty one.
    QByteArray saved_tz = qgetenv("TZ");
    bool had_tz = qEnvironmentVariableIsSet("TZ");
};

namespace {

// Times 3600 this is the 157152.7 arcseconds used in the first table.
constexpr double latitude_degrees_north = 43.65353;

} // namespace

void Test_horizontal::equatorial_worked_values_data()
{
    // Sidereal time and RA are in seconds of time, the other columns in arcseconds.
    QTest::addColumn<double>("lst");
    QTest::addColumn<double>("ra");
    QTest::addColumn<double>("dec");
    QTest::addColumn<double>("azimuth");
    QTest::addColumn<double>("zenith");
    // Zenith distance on the meridian at Dec 0 is the latitude.
    QTest::newRow("meridian, equator") << 0.0 << 0.0 << 0.0 << 0.0 << 157152.7;
    // Hour angle 21600 s is 90 degrees, so an object at Dec 0 stands due west on the horizon:
    // azimuth +90 degrees, or 324000. East gives the same with a minus.
    QTest::newRow("six hours west") << 21600.0 << 0.0 << 0.0 << 324000.0 << 324000.0;
    QTest::newRow("six hours east") << 0.0 << 21600.0 << 0.0 << -324000.0 << 324000.0;
    QTest::newRow("meridian south of zenith") << 3600.0 << 3600.0 << 36000.0 << 0.0 << 157152.7 - 36000.0;
    // Dec 60 lies beyond the zenith, so the azimuth turns to 180 degrees (648000) and the zenith
    // distance is Dec less latitude, 58847.3.
    QTest::newRow("meridian north of zenith") << 3600.0 << 3600.0 << 216000.0 << 648000.0 << 216000.0 - 157152.7;
}

void Test_horizontal::equatorial_worked_values()
{
    QFETCH(double, lst);
    QFETCH(double, ra);
    QFETCH(double, dec);
    QFETCH(double, azimuth);
    QFETCH(double, zenith);
    sidereal_time = lst;
    const Avrel_horizontal position = equatorial_to_horizontal(ra, dec);
    // 0.1 arcsecond: the worked zenith distance is given to a tenth.
    verify_close(position.azimuth, azimuth, 0.1, "azimuth");
    verify_close(position.zenith_distance, zenith, 0.1, "zenith distance");
}

void Test_horizontal::unset_sidereal_time_gives_zero()
{
    for (double lst : {-1.0, -0.001, -86400.0}) {
        sidereal_time = lst;
        const Avrel_horizontal equatorial = equatorial_to_horizontal(12345.0, 54321.0);
        QCOMPARE(equatorial.azimuth, 0.0);
        QCOMPARE(equatorial.zenith_distance, 0.0);
        const Avrel_horizontal grid = hour_angle_to_horizontal(3.0, 20.0);
        QCOMPARE(grid.azimuth, 0.0);
        QCOMPARE(grid.zenith_distance, 0.0);
    }
}

void Test_horizontal::hour_angle_wraps_once()
{
    // (100 - 86000) x 15 = -1288500 becomes 7500 arcseconds after the wrap:
    // the same as an hour angle of 500 seconds of time.
    sidereal_time = 100.0;
    // The circle added is 1296000 arcseconds. The second position reaches the same 500 s directly,
    // as 600 - 100.
    const Avrel_horizontal wrapped = equatorial_to_horizontal(86000.0, 20000.0);
    sidereal_time = 600.0;
    const Avrel_horizontal direct = equatorial_to_horizontal(100.0, 20000.0);
    verify_close(wrapped.azimuth, direct.azimuth, 1e-6, "azimuth");
    verify_close(wrapped.zenith_distance, direct.zenith_distance, 1e-6, "zenith distance");
}

void Test_horizontal::agrees_with_erfa()
{
    const double phi = std::asin(site::sin_latitude);
    sidereal_time = 40000.0;
    int compared = 0;
    for (double ha_hours = 0.0; ha_hours < 24.0; ha_hours += 0.25) {
        for (double dec_degrees = -45.0; dec_degrees <= 89.5; dec_degrees += 1.5) {
            // Past 11.1 hours this RA is negative and is passed on unwrapped, so the hour angle
            // runs through the whole circle.
            const double ra = sidereal_time - ha_hours * 3600.0;
            const Avrel_horizontal ours = equatorial_to_horizontal(ra, dec_degrees * 3600.0);

            double az = 0.0;
            double el = 0.0;
            eraHd2ae(ha_hours * ERFA_D2PI / 24.0, dec_degrees * ERFA_DD2R, phi, &az, &el);
            const double zenith_mas = (90.0 - el * ERFA_DR2D) * 3600.0e3;
            // ERFA counts azimuth from north through east; ours from south
            // through west.
            const double azimuth_degrees = az * ERFA_DR2D - 180.0;

            const double ours_zenith_mas = ours.zenith_distance * 1.0e3;
            // The site's sine and cosine squared sum to 1 - 7.4e-11: that
            // puts up to 1.8 arcseconds of error at the zenith itself, so
            // the bound holds from 1 degree outward (and, the same way, up to
            // 1 degree from the nadir).
            if (zenith_mas < 3600.0e3 || zenith_mas > 179.0 * 3600.0e3)
                continue;
            verify_close(ours_zenith_mas, zenith_mas, 1.0, "zenith distance in mas");
            if (std::fabs(dec_degrees) < 89.0) {
                // Brings the difference into -180 to 180, so that 179.9 against -180 counts as
                // -0.1 and not 359.9. The 540 keeps the argument of fmod positive.
                double difference = std::fmod(ours.azimuth / 3600.0 - azimuth_degrees + 540.0, 360.0) - 180.0;
                // Azimuth error on the sky shrinks with sin(z).
                difference *= std::sin(ours.zenith_distance / 3600.0 * ERFA_DD2R);
                verify_close(difference * 3600.0e3, 0.0, 1.0, "azimuth on the sky in mas");
            }
            ++compared;
        }
    }
    // The grid has 96 x 90 = 8640 points; this catches a loop that skips too many of them.
    QVERIFY(compared > 5000);
}

void Test_horizontal::hour_angle_grid_conversion_data()
{
    // Hour angle is in hours and the rest in degrees, unlike the arcseconds of the first table.
    QTest::addColumn<double>("ha");
    QTest::addColumn<double>("dec");
    QTest::addColumn<double>("azimuth");
    QTest::addColumn<double>("zenith");
    QTest::newRow("meridian below the latitude") << 0.0 << 20.0 << 0.0 << latitude_degrees_north - 20.0;
    QTest::newRow("meridian above the latitude") << 0.0 << 60.0 << 180.0 << 60.0 - latitude_degrees_north;
    // The pole stands 90 degrees less the latitude from the zenith at every hour angle: 46.34647.
    QTest::newRow("pole at any hour angle") << 7.3 << 90.0 << 180.0 << 90.0 - latitude_degrees_north;
    QTest::newRow("west on the equator") << 6.0 << 0.0 << 90.0 << 90.0;
}

void Test_horizontal::hour_angle_grid_conversion()
{
    QFETCH(double, ha);
    QFETCH(double, dec);
    QFETCH(double, azimuth);
    QFETCH(double, zenith);
    // Has to be non-negative, or the result is zero. The hour angle is given directly, so the
    // expected values do not depend on this number.
    sidereal_time = 30000.0;
    const Avrel_horizontal position = hour_angle_to_horizontal(ha, dec);
    const bool at_pole = dec == 90.0;
    if (!at_pole)
        verify_close(position.azimuth, azimuth, 1e-9, "azimuth in degrees");
    // 1e-4 degrees: the latitude above is rounded to 5 decimals.
    verify_close(position.zenith_distance, zenith, 1e-4, "zenith distance in degrees");
}

void Test_horizontal::rates_data()
{
    // ha_rate is in seconds of time, so 15 x ha_rate x cos(dec) gives arcseconds: the k of the
    // note below.
    QTest::addColumn<double>("dec");
    QTest::addColumn<double>("zenith");
    QTest::addColumn<double>("ha_rate");
    QTest::addColumn<double>("dec_rate");
    QTest::addColumn<double>("pa");
    QTest::addColumn<double>("azimuth_rate");
    QTest::addColumn<double>("zenith_rate");
    // With pa 0: k / sin(z) and -dec_rate.
    QTest::newRow("pa zero") << 0.0 << 324000.0 << 1.0 << 5.0 << 0.0 << 15.0 << -5.0;
    // At 90 degrees the parts trade places: dec_rate gives the azimuth rate, and k = 15 the zenith
    // rate.
    QTest::newRow("pa 90") << 0.0 << 324000.0 << 1.0 << 5.0 << 90.0 << 5.0 << 15.0;
    // 15 x 2 x cos(60 degrees) = 15.
    QTest::newRow("declination 60") << 216000.0 << 324000.0 << 2.0 << 0.0 << 0.0 << 15.0 << 0.0;
    // At the zenith the divisor is held at 0.0001.
    QTest::newRow("zenith") << 0.0 << 0.0 << 1.0 << 0.0 << 0.0 << 150000.0 << 0.0;
}

void Test_horizontal::rates()
{
    QFETCH(double, dec);
    QFETCH(double, zenith);
    QFETCH(double, ha_rate);
    QFETCH(double, dec_rate);
    QFETCH(double, pa);
    QFETCH(double, azimuth_rate);
    QFETCH(double, zenith_rate);
    // The fields are set directly and sidereal_time is still -1: the rates use the record's stored
    // values and need no time.
    Avrel_object record;
    record.dec = dec;
    record.zenith_distance = zenith;
    const Avrel_horizontal rate = rates_to_horizontal(record, ha_rate, dec_rate, pa);
    // At the zenith sin(z) is 0 and a plain division would be infinite; with the held divisor, 15
    // / 0.0001 = 150000.
    QVERIFY(std::isfinite(rate.azimuth));
    verify_close(rate.azimuth, azimuth_rate, 1e-6, "azimuth rate");
    verify_close(rate.zenith_distance, zenith_rate, 1e-6, "zenith rate");
}

void Test_horizontal::clock_estimate_data()
{
    QTest::addColumn<QDateTime>("now");
    QTest::addColumn<double>("expected");
    // Midnight at the site, whose clocks keep UTC+3.
    const QDateTime reference(QDate(2025, 1, 1), QTime(0, 0), Qt::OffsetFromUTC, 3 * 3600);
    QTest::newRow("reference instant") << reference << 23332.0;
    // 86400 x 1.0027379 is 86636.6, cut to 86636; plus 23332 and less 86400 this is 23568.
    QTest::newRow("one solar day later") << reference.addDays(1) << 23568.0;
    QTest::newRow("milliseconds are dropped") << reference.addMSecs(999) << 23332.0;
    // 3609.86 sidereal seconds are cut toward zero, to 3609.
    QTest::newRow("one hour before") << reference.addSecs(-3600) << 23332.0 - 3609.0;
    // -25268 + 23332 = -1936. The negative result is not wrapped into the day, and so reads as
    // unset.
    QTest::newRow("seven hours before is unset") << reference.addSecs(-7 * 3600) << -1936.0;
}

void Test_horizontal::clock_estimate()
{
    QFETCH(QDateTime, now);
    QFETCH(double, expected);
    clock_sidereal_time(now);
    QCOMPARE(sidereal_time, expected);
    QCOMPARE(clock_sidereal_estimate(now), expected);
}

namespace {

// The C library rereads TZ at tzset; changing the variable alone may leave the old zone in use.
void set_time_zone(const QByteArray &zone)
{
    qputenv("TZ", zone);
    tzset();
}

// The estimate worked out here from the seconds since 1970: the reference
// instant 2025-01-01 00:00 at UTC+3 is 1735678800 s.
double estimate_from_epoch(qint64 msecs)
{
    // The integer division drops the milliseconds.
    const qint64 elapsed = (msecs - 1735678800000LL) / 1000;
    return static_cast<double>((static_cast<qint64>(std::trunc(elapsed * 1.002737909350795)) + 23332) % 86400);
}

} // namespace

// Runs after each test and data row, a failed one too, so no zone carries over to the next.
void Test_horizontal::cleanup()
{
    if (had_tz)
        qputenv("TZ", saved_tz);
    else
        qunsetenv("TZ");
    tzset();
}

// The same instant gives the same sidereal time whatever the computer's
// zone; on a computer at UTC+3 the site's midnight is its own midnight.
void Test_horizontal::clock_estimate_in_every_zone_data()
{
    QTest::addColumn<QByteArray>("zone");
    QTest::addColumn<int>("january_offset");
    // The C runtime of Windows takes the first three characters of TZ as the
    // zone's name, so POSIX's quoted names <+03> would be read as offsets.
#ifdef Q_OS_WIN
    const auto zone = [](const char *, const char *windows) { return QByteArray(windows); };
#else
    const auto zone = [](const char *posix, const char *) { return QByteArray(posix); };
#endif
    QTest::newRow("UTC") << QByteArray("UTC0") << 0;
    QTest::newRow("UTC+3, the site's zone") << zone("<+03>-3", "SIT-3") << 3 * 3600;
    QTest::newRow("UTC-5 with summer time") << zone("EST5EDT,M3.2.0,M11.1.0", "EST5EDT") << -5 * 3600;
    QTest::newRow("UTC+5:30") << zone("<+0530>-5:30", "IST-5:30") << 5 * 3600 + 1800;
    QTest::newRow("UTC+14") << zone("<+14>-14", "LIN-14") << 14 * 3600;
}

void Test_horizontal::clock_estimate_in_every_zone()
{
    QFETCH(QByteArray, zone);
    QFETCH(int, january_offset);
    set_time_zone(zone);

    const QDateTime site_midnight(QDate(2025, 1, 1), QTime(0, 0), Qt::OffsetFromUTC, 3 * 3600);
    // The zone is in force for this process.
    QCOMPARE(site_midnight.toLocalTime().offsetFromUtc(), january_offset);
    QCOMPARE(clock_sidereal_estimate(site_midnight.toLocalTime()), 23332.0);
    QCOMPARE(clock_sidereal_estimate(site_midnight.addDays(1).toLocalTime()), 23568.0);
    if (QLatin1String(QTest::currentDataTag()) == QLatin1String("UTC+3, the site's zone")) {
        // The computer's own midnight is the site's.
        QCOMPARE(clock_sidereal_estimate(QDateTime(QDate(2025, 1, 1), QTime(0, 0), Qt::LocalTime)), 23332.0);
        QCOMPARE(clock_sidereal_estimate(QDateTime(QDate(2025, 1, 2), QTime(0, 0), Qt::LocalTime)), 23568.0);
    }

    // The clock itself: between the two readings of the time around it.
    const qint64 before = QDateTime::currentMSecsSinceEpoch();
    clock_sidereal_time();
    const qint64 after = QDateTime::currentMSecsSinceEpoch();
    const double low = estimate_from_epoch(before);
    const double high = estimate_from_epoch(after);
    QVERIFY2(sidereal_time == low || sidereal_time == high,
             qPrintable(QStringLiteral("zone %1: %2 s, expected %3 s or %4 s (exact)")
                            .arg(QString::fromLatin1(zone))
                            .arg(sidereal_time, 0, 'f', 0)
                            .arg(low, 0, 'f', 0)
                            .arg(high, 0, 'f', 0)));
}

QTEST_APPLESS_MAIN(Test_horizontal)
#include "test_horizontal.moc"
