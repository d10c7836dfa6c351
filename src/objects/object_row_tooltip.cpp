// SPDX-License-Identifier: GPL-3.0-or-later
#include "object_row_tooltip.h"

#include "objects/target_altitude.h"

#include <QCoreApplication>

#include <cmath>

namespace {

// Builds the lines of a row's tooltip from an already computed position, joined by newlines.
// Angles get one decimal and a degree sign, and the hour angle goes through hour_angle_text. The
// horizon test comes before the airmass, so at most one of those two lines appears.
QString degrees_text(double degrees)
{
    return QString::number(degrees, 'f', 1) + QChar(0x00B0);
}

QString two_digits(qint64 value)
{
    return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0'));
}

} // namespace

QString hour_angle_text(double hours)
{
    // Rounded once, before the split, so a carry reaches the minutes and hours: 1.99999 h is
    // 7199.96 s, which gives 02:00:00.
    const qint64 seconds = std::llround(std::fabs(hours) * 3600.0);
    // The minus needs a whole second left after rounding: -0.0001 h is 0.36 s and reads +00:00:00.
    return QLatin1Char(hours < 0.0 && seconds > 0 ? '-' : '+') + two_digits(seconds / 3600) + QLatin1Char(':')
        + two_digits(seconds / 60 % 60) + QLatin1Char(':') + two_digits(seconds % 60);
}

QString object_row_tooltip(const Avrel_target_altitude &where, double horizon_zenith)
{
    QStringList lines{
        QCoreApplication::translate("Avrel_list", "Hour angle: %1").arg(hour_angle_text(where.hour_angle)),
        QCoreApplication::translate("Avrel_list", "Zenith distance: %1").arg(degrees_text(where.zenith_distance)),
        QCoreApplication::translate("Avrel_list", "Altitude: %1").arg(degrees_text(where.altitude))};
    // A profile may dip below the mathematical horizon, where the airmass
    // formula gives nothing although the object is in sight.
    if (below_horizon(where, horizon_zenith))
        lines.append(QCoreApplication::translate("Avrel_list", "below the horizon"));
    else if (where.airmass > 0.0)
        lines.append(QCoreApplication::translate("Avrel_list", "Airmass: %1").arg(where.airmass, 0, 'f', 2));
    return lines.join(QLatin1Char('\n'));
}
