// SPDX-License-Identifier: GPL-3.0-or-later
#include "sim_horizon.h"

#include <QFile>

#include <algorithm>
#include <cmath>

// Loads a horizon profile and tells how high the skyline stands at an azimuth. The file's bytes go
// to parse_sim_horizon, which keeps the text for serving and sorts the points by azimuth;
// sim_horizon_altitude needs that order for its binary search. A profile is handed out only when
// the whole text is good, so a failure leaves *horizon untouched, and the file name is put before
// the parser's message.
bool read_sim_horizon(const QString &file, Avrel_sim_horizon_file *horizon, QString *error)
{
    QFile in(file);
    if (!in.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("%1: %2").arg(file, in.errorString());
        return false;
    }
    if (!parse_sim_horizon(in.readAll(), horizon, error)) {
        *error = QStringLiteral("%1: %2").arg(file, *error);
        return false;
    }
    return true;
}

bool parse_sim_horizon(const QByteArray &text, Avrel_sim_horizon_file *horizon, QString *error)
{
    Avrel_sim_horizon_file read;
    read.text = text;
    if (!read.text.isEmpty() && !read.text.endsWith('\n'))
        read.text.append('\n');
    // The empty piece after a final newline is dropped, or it would be refused as a bad line.
    // Blank lines elsewhere are refused.
    QList<QByteArray> lines = text.split('\n');
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    for (int i = 0; i < lines.size(); ++i) {
        const QByteArray line = lines.at(i).simplified();
        if (line.startsWith('#')) {
            // A comment with both words counts as direct, and a later matching comment overrides
            // an earlier one until the first point.
            if (read.points == 0 && line.contains("direct"))
                read.reverse = false;
            else if (read.points == 0 && line.contains("reverse"))
                read.reverse = true;
            continue;
        }
        const QList<QByteArray> fields = line.split(' ');
        bool azimuth_ok = false;
        bool altitude_ok = false;
        // value() gives an empty field where one is missing, so the conversion fails instead of
        // reading past the list.
        const double azimuth = fields.value(0).toDouble(&azimuth_ok);
        const double altitude = fields.value(1).toDouble(&altitude_ok);
        if (fields.size() != 2 || !azimuth_ok || !altitude_ok || azimuth < 0 || azimuth > 360 || altitude < -10
            || altitude > 90) {
            *error = QStringLiteral("line %1: want \"azimuth altitude\" in degrees, azimuth 0 "
                                    "to 360 from north, altitude -10 to 90")
                         .arg(i + 1);
            return false;
        }
        ++read.points;
        read.profile.append({azimuth, altitude});
    }
    // Points of equal azimuth keep their order in the file, which preserves a vertical step in the
    // skyline.
    std::stable_sort(read.profile.begin(), read.profile.end(),
                     [](const Avrel_sim_horizon_point &a, const Avrel_sim_horizon_point &b) {
                         return a.azimuth_deg < b.azimuth_deg;
                     });
    if (read.points == 0) {
        *error = QStringLiteral("no points");
        return false;
    }
    *horizon = read;
    return true;
}

double sim_horizon_altitude(const Avrel_sim_horizon_profile &profile, double azimuth_deg)
{
    if (profile.isEmpty())
        return -90.0;
    double azimuth = std::fmod(azimuth_deg, 360.0);
    if (azimuth < 0)
        azimuth += 360.0;
    const auto above = std::upper_bound(
        profile.begin(), profile.end(), azimuth,
        [](double value, const Avrel_sim_horizon_point &point) { return value < point.azimuth_deg; });
    // the neighbours, the last point before north and the first after it
    // standing in where there is none on one side
    Avrel_sim_horizon_point low = above == profile.begin() ? profile.last() : *(above - 1);
    Avrel_sim_horizon_point high = above == profile.end() ? profile.first() : *above;
    // With points at 10 and 350 and an azimuth of 5, the low neighbour 350 becomes -10. The span
    // is then 20 and the part 0.75.
    if (above == profile.begin())
        low.azimuth_deg -= 360.0;
    if (above == profile.end())
        high.azimuth_deg += 360.0;
    const double span = high.azimuth_deg - low.azimuth_deg;
    // A tiny negative azimuth can round up to 360 itself. With points at both 0 and 360 the span
    // is then zero, and the division below must not run.
    if (span <= 0)
        return low.altitude_deg;
    const double part = (azimuth - low.azimuth_deg) / span;
    return low.altitude_deg + part * (high.altitude_deg - low.altitude_deg);
}
