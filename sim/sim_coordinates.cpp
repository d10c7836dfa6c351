// SPDX-License-Identifier: GPL-3.0-or-later
#include "sim_coordinates.h"

#include <QRegularExpression>

#include <erfa.h>
#include <erfam.h>

#include <cmath>
#include <cstdio>

namespace {

// Converts times and positions of the simulated telescope, and turns coordinates into sexagesimal
// text and back. ERFA takes radians and two-part Julian dates, so each astronomical function
// scales hours and degrees on the way in and scales the answer on the way out. No function keeps
// state between calls. The text writers round once to whole small units and then split, while the
// readers store a result only when the text passes every check and a reason when it does not.
constexpr double unix_epoch_jd = 2440587.5;
constexpr double tt_minus_tai = 32.184;

double tai_minus_utc(double jd1, double jd2)
{
    int year = 0;
    int month = 0;
    int day = 0;
    double fraction = 0;
    // eraDat looks leap seconds up by calendar day. Its negative statuses are errors, but a
    // positive one only warns of a doubtful year and still gives a value, hence the test for >= 0
    // below.
    double seconds = 37.0; // in force since 2017; used when ERFA cannot tell
    if (eraJd2cal(jd1, jd2, &year, &month, &day, &fraction) == 0) {
        double known = 0;
        if (eraDat(year, month, day, fraction, &known) >= 0)
            seconds = known;
    }
    return seconds;
}

} // namespace

double sim_site_latitude_deg()
{
    return std::asin(0.6902957888) * ERFA_DR2D;
}

bool sim_utc_from_text(const QString &text, QDateTime *utc)
{
    QDateTime read = QDateTime::fromString(text, Qt::ISODate);
    if (!read.isValid())
        return false;
    // Text without an offset is read as local time. Changing the spec keeps the clock digits, so
    // 12:00 becomes 12:00 UTC whatever the machine's time zone.
    if (read.timeSpec() == Qt::LocalTime)
        read.setTimeSpec(Qt::UTC);
    *utc = read;
    return true;
}

double sim_local_sidereal_hours(double utc_seconds)
{
    // Days since 1970 stay apart from the large epoch number, because one double holding both
    // would lose precision.
    const double ut_day = utc_seconds / ERFA_DAYSEC;
    // With 37 leap seconds TT runs 69.184 s ahead of UTC.
    const double tt_day = ut_day + (tai_minus_utc(unix_epoch_jd, ut_day) + tt_minus_tai) / ERFA_DAYSEC;
    const double gmst = eraGmst06(unix_epoch_jd, ut_day, unix_epoch_jd, tt_day);
    return eraAnp(gmst + sim_site_longitude_deg * ERFA_DD2R) * 12.0 / ERFA_DPI;
}

// ERFA's west, 270 degrees, comes out as 90, and its south, 180, as 0.
Avrel_sim_horizontal sim_hour_angle_to_horizontal(double ha_hours, double dec_deg)
{
    const double ha = ha_hours * 15.0 * ERFA_DD2R;
    const double dec = dec_deg * ERFA_DD2R;
    const double phi = sim_site_latitude_deg() * ERFA_DD2R;
    double azimuth = 0;
    double elevation = 0;
    eraHd2ae(ha, dec, phi, &azimuth, &elevation);
    Avrel_sim_horizontal result;
    // ERFA counts azimuth from north through east; the client from south toward west.
    result.azimuth_deg = sim_wrap_180(azimuth * ERFA_DR2D - 180.0);
    result.zenith_deg = 90.0 - elevation * ERFA_DR2D;
    result.pa_deg = eraHd2pa(ha, dec, phi) * ERFA_DR2D;
    return result;
}

void sim_to_j2000(double ra_hours, double dec_deg, double epoch, double *ra2000_hours, double *dec2000_deg)
{
    // The matrix below holds frame bias as well as precession, so it is not the identity even at
    // 2000.0. This branch returns such input unchanged.
    if (epoch == 2000.0) {
        *ra2000_hours = ra_hours;
        *dec2000_deg = dec_deg;
        return;
    }
    double jd1 = 0;
    double jd2 = 0;
    eraEpj2jd(epoch, &jd1, &jd2);
    double rbp[3][3];
    eraPmat06(jd1, jd2, rbp);
    double of_date[3];
    eraS2c(ra_hours * 15.0 * ERFA_DD2R, dec_deg * ERFA_DD2R, of_date);
    double mean2000[3];
    // The matrix leads from J2000 to the date; being a rotation, its transpose leads back.
    eraTrxp(rbp, of_date, mean2000);
    double ra = 0;
    double dec = 0;
    eraC2s(mean2000, &ra, &dec);
    *ra2000_hours = eraAnp(ra) * 12.0 / ERFA_DPI;
    *dec2000_deg = dec * ERFA_DR2D;
}

QByteArray sim_ra_text(double hours)
{
    // Rounding before the split lets carries run through: 59.996 s becomes the next full minute,
    // not 60.00.
    long long centiseconds = std::llround(sim_wrap_24(hours) * 360000.0);
    // 23:59:59.996 rounds up to exactly 24 hours and must read 00:00:00.00.
    centiseconds %= 24LL * 360000;
    const int h = int(centiseconds / 360000);
    const int m = int(centiseconds / 6000 % 60);
    const int cs = int(centiseconds % 6000);
    char text[32];
    std::snprintf(text, sizeof text, "%02d:%02d:%02d.%02d", h, m, cs / 100, cs % 100);
    return QByteArray(text);
}

QByteArray sim_dec_text(double degrees)
{
    const long long tenths = std::llround(std::fabs(degrees) * 36000.0);
    // A tiny negative value that rounds to zero gets a plus. The sign is kept apart from the
    // degrees, so -0.5 gives -00:30:00.0.
    const char sign = degrees < 0 && tenths > 0 ? '-' : '+';
    const int d = int(tenths / 36000);
    const int m = int(tenths / 600 % 60);
    const int ts = int(tenths % 600);
    char text[32];
    std::snprintf(text, sizeof text, "%c%02d:%02d:%02d.%d", sign, d, m, ts / 10, ts % 10);
    return QByteArray(text);
}

namespace {

// The sign is returned separately because -00:30:00 has a first field of zero, which could not
// carry it. Ranges are left to the callers.
bool read_sexagesimal(const QByteArray &text, bool signed_value, double *first, double *minutes, double *seconds,
                      bool *negative)
{
    const QRegularExpression form(QStringLiteral("^([+-]?)([0-9]+):([0-9]+):([0-9]+(?:\\.[0-9]*)?)$"));
    const QRegularExpressionMatch match = form.match(QString::fromLatin1(text));
    if (!match.hasMatch() || (!signed_value && !match.captured(1).isEmpty()))
        return false;
    *negative = match.captured(1) == QLatin1String("-");
    *first = match.captured(2).toDouble();
    *minutes = match.captured(3).toDouble();
    *seconds = match.captured(4).toDouble();
    return true;
}

} // namespace

bool sim_read_ra(const QByteArray &text, double *hours, QString *why)
{
    double h = 0;
    double m = 0;
    double s = 0;
    bool negative = false;
    if (!read_sexagesimal(text, false, &h, &m, &s, &negative)) {
        *why = QStringLiteral("not of the form hh:mm:ss.ss");
        return false;
    }
    if (h >= 24 || m >= 60 || s >= 60) {
        *why = QStringLiteral("out of range (hours below 24, minutes and seconds below 60)");
        return false;
    }
    *hours = h + m / 60.0 + s / 3600.0;
    return true;
}

bool sim_read_dec(const QByteArray &text, double *degrees, QString *why)
{
    double d = 0;
    double m = 0;
    double s = 0;
    bool negative = false;
    if (!read_sexagesimal(text, true, &d, &m, &s, &negative)) {
        *why = QStringLiteral("not of the form +dd:mm:ss.s");
        return false;
    }
    const double value = d + m / 60.0 + s / 3600.0;
    // The total is tested, not the degrees alone: 90:00:00 passes and 90:00:00.1 does not.
    if (m >= 60 || s >= 60 || value > 90.0) {
        *why = QStringLiteral("out of range (at most 90 degrees, minutes and seconds below 60)");
        return false;
    }
    *degrees = negative ? -value : value;
    return true;
}

QByteArray sim_number(double value, int decimals)
{
    QByteArray text = QByteArray::number(value, 'f', decimals);
    // Only zeros and a point after the minus mean the value rounded to zero.
    if (text.startsWith('-') && text.count('0') + text.count('.') == text.size() - 1)
        text.remove(0, 1);
    return text;
}

double sim_wrap_180(double degrees)
{
    double wrapped = std::fmod(degrees + 180.0, 360.0);
    // fmod keeps the sign of its argument: -190 gives -10, then 350, and finally 170.
    if (wrapped < 0)
        wrapped += 360.0;
    return wrapped - 180.0;
}

double sim_wrap_24(double hours)
{
    double wrapped = std::fmod(hours, 24.0);
    if (wrapped < 0)
        wrapped += 24.0;
    // Adding 24 to a tiny negative remainder can round to 24.0 itself, which lies outside the
    // range.
    return wrapped >= 24.0 ? 0.0 : wrapped;
}
