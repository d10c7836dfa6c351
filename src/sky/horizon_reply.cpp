// SPDX-License-Identifier: GPL-3.0-or-later
#include "horizon_reply.h"

#include "objects/number_text.h"
#include "tcs/reply_lines.h"

#include <QList>
#include <QString>

#include <algorithm>
#include <cstring>

namespace {

// The text of a point line: white space simplified, and nothing from the
// first NUL byte on, as a C string reader of the line would see it.
QList<QByteArray> point_fields(const QByteArray &raw_line)
{
    return cut_at_nul(raw_line.simplified()).split(' ');
}

} // namespace

Avrel_horizon_reply parse_horizon_reply(const QByteArray &bytes)
{
    Avrel_horizon_reply reply;
    // Comments are looked at in place: a reply of millions of them must not
    // cost a copy of each.
    for (Avrel_reply_lines lines(bytes); reply.count < horizon_capacity && lines.next();) {
        if (lines.starts_with("#")) {
            if (reply.count == 0) {
                const char *from = lines.data();
                const char *to = from + lines.size();
                const auto contains = [from, to](const char *word) {
                    return std::search(from, to, word, word + std::strlen(word)) != to;
                };
                if (contains("direct"))
                    reply.reverse = false;
                else if (contains("reverse"))
                    reply.reverse = true;
            }
            continue;
        }

        const QList<QByteArray> fields = point_fields(lines.bytes());
        const double north_azimuth = finite_number(fields.value(0));
        const double altitude = finite_number(fields.value(1));
        double azimuth = 180.0 + north_azimuth;
        if (azimuth > 360.0)
            azimuth -= 360.0;
        Avrel_horizon_point &point = reply.points[static_cast<size_t>(reply.count)];
        point.azimuth = azimuth;
        point.zenith_distance = 90.0 - altitude;
        ++reply.count;
    }
    return reply;
}

double horizon_load_zenith(double zenith_distance_degrees)
{
    if (zenith_distance_degrees > 89.99)
        return 323964.0;
    return zenith_distance_degrees * 3600.0;
}
