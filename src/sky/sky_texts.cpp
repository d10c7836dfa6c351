// SPDX-License-Identifier: GPL-3.0-or-later
#include "sky_texts.h"

#include "objects/avrel_object.h"
#include "objects/coordinate_text.h"

namespace {

QString fixed3(double value)
{
    // QString::number ignores the locale, so the decimal separator is a point everywhere.
    return QString::number(value, 'f', 3);
}

} // namespace

QStringList telescope_texts(const Avrel_object &telescope)
{
    // Arcseconds to degrees: 972000 gives 270, which the fold turns into -90, while exactly 180
    // stays 180.
    double azimuth = telescope.azimuth / 3600.0;
    if (azimuth > 180.0)
        azimuth -= 360.0;
    return {QStringLiteral("R.A. = ") + ra_to_text(telescope.ra),
            QStringLiteral("Decl. = ") + dec_to_text(telescope.dec),
            QStringLiteral("HA = ") + fixed3(telescope.hour_angle / 3600.0), QStringLiteral("A = ") + fixed3(azimuth),
            QStringLiteral("Z = ") + fixed3(telescope.zenith_distance / 3600.0)};
}

QStringList selection_texts(const Avrel_object &entry, double sidereal_time)
{
    // Sidereal time and RA are both in seconds of time: 3600 less an RA of 7200 gives -1 hour,
    // which becomes 23.
    double hour_angle = (sidereal_time - entry.ra) / 3600.0;
    if (hour_angle < 0.0)
        hour_angle += 24.0;
    // Just short of a full turn counts as 0; otherwise 23.9996 would be rounded to the text
    // 24.000.
    if (hour_angle > 23.999)
        hour_angle = 0.0;
    return {QStringLiteral("R.A. = ") + ra_to_text(entry.ra), QStringLiteral("Decl. = ") + dec_to_text(entry.dec),
            QStringLiteral("HA = ") + fixed3(hour_angle), QStringLiteral("A = ") + fixed3(entry.azimuth / 3600.0),
            QStringLiteral("Z = ") + fixed3(entry.zenith_distance / 3600.0)};
}
