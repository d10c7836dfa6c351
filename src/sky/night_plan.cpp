// SPDX-License-Identifier: GPL-3.0-or-later
#include "night_plan.h"

#include "objects/horizontal.h"
#include "objects/object_row_tooltip.h"
#include "objects/sidereal_time.h"

#include <QCoreApplication>
#include <QDateTime>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// Works out, for objects given by right ascension and declination, when they stand above the
// horizon during one night and where they are now, then turns the results into table cells, sort
// orders and CSV lines. The shared samples of the night come first from night_context; night_row
// uses them to build an object's up times, transit, darkness altitude and Moon angle, and now_row
// needs that row as well as the context. The text, sorting and CSV functions only read a finished
// Avrel_plan_row, whose night_known and now_known flags say which half may be shown.
constexpr double not_a_number = std::numeric_limits<double>::quiet_NaN();
constexpr double infinity = std::numeric_limits<double>::infinity();

double altitude_at(double ra, double dec, double sidereal)
{
    return target_altitude(ra, dec, sidereal).altitude;
}

// The first instant in (low, high] at which the object is up as 'up_at_high'
// says, to the second.
qint64 bisect_crossing(double ra, double dec, qint64 low, qint64 high, bool up_at_high,
                       const Avrel_horizon_lookup &horizon)
{
    // The states at low and high differ on entry, and each halving keeps high on the up_at_high
    // side and low on the other. A five-minute bracket of 300000 ms shrinks to about 586 ms in
    // nine halvings. Returning high means the new state already holds at the reported instant.
    while (high - low > 1000) {
        const qint64 middle = low + (high - low) / 2;
        if (above_horizon(ra, dec, clock_sidereal_estimate_ms(middle), horizon) == up_at_high)
            high = middle;
        else
            low = middle;
    }
    return high;
}

QString site_time_text(qint64 ms)
{
    // The fixed offset keeps the shown time independent of the time zone set on the computer.
    return QDateTime::fromMSecsSinceEpoch(ms, Qt::OffsetFromUTC, site_utc_offset_seconds)
        .toString(QStringLiteral("HH:mm"));
}

QString utc_text(qint64 ms)
{
    return QDateTime::fromMSecsSinceEpoch(ms, Qt::UTC).toString(QStringLiteral("yyyy-MM-dd HH:mm 'UTC'"));
}

QString iso_utc_text(qint64 ms)
{
    return QDateTime::fromMSecsSinceEpoch(ms, Qt::UTC).toString(QStringLiteral("yyyy-MM-ddTHH:mm:ssZ"));
}

QString duration_text(double seconds)
{
    // Rounding to whole minutes comes before the split into hours and minutes, so 3599 s gives 60
    // minutes and reads "1:00", not "0:60".
    const qint64 minutes = std::llround(seconds / 60.0);
    return QStringLiteral("%1:%2").arg(minutes / 60).arg(minutes % 60, 2, 10, QLatin1Char('0'));
}

QString degrees_text(double degrees)
{
    return std::isnan(degrees) ? QStringLiteral("—") : QString::number(degrees, 'f', 1) + QChar(0x00B0);
}

bool never_up(const Avrel_night_row &night)
{
    return night.up.empty();
}

bool up_all_night(const Avrel_night_row &night)
{
    // Both flags must sit on a single interval. An object that dips below the horizon and returns
    // has two, and gets "up at sunset" and "up at sunrise" instead.
    return night.up.size() == 1 && night.up.front().from_sunset && night.up.front().to_sunrise;
}

// What a rise, set or transit cell says instead of a time, or empty.
enum class Event { rises, sets };
QString event_word(const Avrel_night_row &night, Event event)
{
    // The empty case must be settled first, because the later tests call front() and back(). The
    // all-night test also has to precede the sunset and sunrise ones, since such a row would
    // satisfy them too.
    if (never_up(night))
        return QCoreApplication::translate("Avrel_night_plan", "does not rise");
    if (up_all_night(night))
        return QCoreApplication::translate("Avrel_night_plan", "up all night");
    if (event == Event::rises && night.up.front().from_sunset)
        return QCoreApplication::translate("Avrel_night_plan", "up at sunset");
    if (event == Event::sets && night.up.back().to_sunrise)
        return QCoreApplication::translate("Avrel_night_plan", "up at sunrise");
    return QString();
}

qint64 event_time(const Avrel_night_row &night, Event event)
{
    // Needs at least one interval. With several, the first rise and the last set are taken: up
    // times of 20:00–22:00 and 01:00–04:00 give 20:00 and 04:00, and the gap between them does not
    // show.
    return event == Event::rises ? night.up.front().rise : night.up.back().set;
}

// Rises before sunset sort first, "does not rise" last; sets after
// sunrise sort last, "does not rise" first.
double event_key(const Avrel_plan_row &row, Event event)
{
    const Avrel_night_row &night = row.night;
    if (never_up(night))
        return event == Event::rises ? infinity : -infinity;
    const Avrel_up_time &edge = event == Event::rises ? night.up.front() : night.up.back();
    // The one-millisecond shift separates an end that belongs to the night from a real crossing at
    // the same instant. A crossing found in the last step can be returned as sunrise itself, and
    // an object still up at sunrise must sort after it.
    return static_cast<double>(event == Event::rises ? edge.rise - (edge.from_sunset ? 1 : 0)
                                                     : edge.set + (edge.to_sunrise ? 1 : 0));
}

double sort_key(const Avrel_plan_row &row, Plan_column column)
{
    switch (column) {
    case Plan_column::ra: return row.ra;
    case Plan_column::dec: return row.dec;
    case Plan_column::hour_angle: return row.now.where.hour_angle;
    case Plan_column::zenith: return row.now.where.zenith_distance;
    // An object below the horizon, or without a positive airmass, ranks as the largest airmass
    // instead of mixing with small real values.
    case Plan_column::airmass: return row.now.below || row.now.where.airmass <= 0.0 ? infinity : row.now.where.airmass;
    case Plan_column::rises: return event_key(row, Event::rises);
    case Plan_column::transits: return static_cast<double>(row.night.transit);
    case Plan_column::sets: return event_key(row, Event::sets);
    case Plan_column::time_left: return row.now.time_left;
    // A NaN here means a night without astronomical darkness, not a missing result. It becomes
    // -infinity because plan_sort_order reads a NaN key as a row not yet computed.
    case Plan_column::highest: return std::isnan(row.night.darkness_altitude) ? -infinity : row.night.darkness_altitude;
    case Plan_column::moon: return row.night.moon_angle;
    case Plan_column::name:
    case Plan_column::count: break;
    }
    return 0.0;
}

bool known(const Avrel_plan_row &row, Plan_column column)
{
    if (column == Plan_column::name || column == Plan_column::ra || column == Plan_column::dec)
        return true;
    // Name and coordinates need no computing. The other columns depend on the half of the row they
    // are read from, and the two halves can become known separately.
    return is_now_column(column) ? row.now_known : row.night_known;
}

QByteArray csv_field(QString text, bool may_be_formula)
{
    // A spreadsheet runs a cell that begins like a formula; an object's
    // name is the observer's text, never a formula.
    if (may_be_formula && !text.isEmpty() && QStringLiteral("=+-@\t\r").contains(text.front()))
        text.prepend(QLatin1Char('\''));
    if (text.contains(QLatin1Char(',')) || text.contains(QLatin1Char('"')) || text.contains(QLatin1Char('\n'))
        || text.contains(QLatin1Char('\r'))) {
        // Inner quotes are doubled before the outer pair is added; the other order would double
        // the outer pair as well. The text a,"b" becomes "a,""b""".
        text.replace(QLatin1Char('"'), QStringLiteral("\"\""));
        text = QLatin1Char('"') + text + QLatin1Char('"');
    }
    return text.toUtf8();
}

QString csv_number(double value, int decimals)
{
    return std::isnan(value) ? QString() : QString::number(value, 'f', decimals);
}

QString csv_event(const Avrel_night_row &night, Event event)
{
    const QString word = event_word(night, event);
    return word.isEmpty() ? iso_utc_text(event_time(night, event)) : word;
}

} // namespace

Avrel_night_context night_context(const Avrel_night &night, const Avrel_horizon_lookup &horizon, bool reverse_side)
{
    Avrel_night_context context;
    context.night = night;
    context.horizon = horizon;
    context.reverse_side = reverse_side;
    // The loop ends from inside so that sunrise is sampled exactly once, whether or not the night
    // is a multiple of the step. A 12-minute night gives samples at 0, 5, 10 and 12 minutes, a
    // 10-minute one at 0, 5 and 10. The three vectors grow together, so one index means the same
    // instant in each.
    for (qint64 at = night.sunset;; at += sample_step_ms) {
        const qint64 instant = std::min(at, night.sunrise);
        context.instants.push_back(instant);
        context.sidereal.push_back(clock_sidereal_estimate_ms(instant));
        context.moon_altitude.push_back(moon_place(instant).altitude);
        if (instant == night.sunrise)
            break;
    }
    const qint64 middle = night.sunset + (night.sunrise - night.sunset) / 2;
    context.moon_middle = moon_place(middle);
    context.moon_fraction = moon_illuminated_fraction(middle);
    return context;
}

bool above_horizon(double ra, double dec, double sidereal, const Avrel_horizon_lookup &horizon)
{
    const Avrel_target_altitude where = target_altitude(ra, dec, sidereal);
    // The horizon's height varies with direction, so the limit is looked up at the object's own
    // azimuth at this instant.
    return !below_horizon(where, horizon.zenith_at(where.azimuth));
}

Avrel_night_row night_row(double ra, double dec, const Avrel_night_context &context)
{
    Avrel_night_row row;
    const std::vector<qint64> &instants = context.instants;
    const size_t count = instants.size();
    // While was_up is true the last interval in row.up is still open, its set time only a
    // placeholder equal to its rise. That is why a change to "down" can use back() without testing
    // for an empty list.
    bool was_up = false;
    for (size_t i = 0; i < count; ++i) {
        const bool up = above_horizon(ra, dec, context.sidereal[i], context.horizon);
        if (i == 0 && up) {
            row.up.push_back({instants[0], instants[0], true, false});
        } else if (i > 0 && up != was_up) {
            const qint64 crossing = bisect_crossing(ra, dec, instants[i - 1], instants[i], up, context.horizon);
            if (up)
                row.up.push_back({crossing, crossing, false, false});
            else
                row.up.back().set = crossing;
        }
        was_up = up;
    }
    // An interval still open after the last sample is closed at sunrise and marked, as no crossing
    // ended it.
    if (was_up) {
        row.up.back().set = instants.back();
        row.up.back().to_sunrise = true;
    }

    const Avrel_night &night = context.night;
    const qint64 middle = night.sunset + (night.sunrise - night.sunset) / 2;
    // The remainder brings the difference into -43200 to 43200 s, so the nearest culmination is
    // found across the wrap of sidereal time. A sidereal time of 100 s and a right ascension of
    // 86300 s give 200 s, not -86200 s.
    auto hour_angle_at = [ra](qint64 at) { return std::remainder(clock_sidereal_estimate_ms(at) - ra, 86400.0); };
    // A positive hour angle means the transit has passed, so it is subtracted after conversion
    // from sidereal to clock seconds. With a ratio near 1.0027, an hour angle of 3600 s puts the
    // transit about 3590 s before the middle. The result is not limited to the night and may fall
    // before sunset or after sunrise.
    row.transit = middle - std::llround(hour_angle_at(middle) / sidereal_per_solar_second * 1000.0);
    // The second pass measures the hour angle at the first result and removes what is left of it.
    row.transit -= std::llround(hour_angle_at(row.transit) / sidereal_per_solar_second * 1000.0);

    // Both limits are needed to bound the dark time. When the transit lies outside it, the
    // altitude only climbs or only falls between them or is higher at one end, so the ends are
    // compared and dusk wins a tie. The horizon profile plays no part in this altitude.
    if (night.astronomical_dusk && night.astronomical_dawn) {
        const qint64 dusk = *night.astronomical_dusk;
        const qint64 dawn = *night.astronomical_dawn;
        // Over less than a day the altitude has one maximum, at the transit.
        const qint64 highest_at = row.transit >= dusk && row.transit <= dawn
            ? row.transit
            : (altitude_at(ra, dec, clock_sidereal_estimate_ms(dusk))
                       >= altitude_at(ra, dec, clock_sidereal_estimate_ms(dawn))
                   ? dusk
                   : dawn);
        row.darkness_altitude = altitude_at(ra, dec, clock_sidereal_estimate_ms(highest_at));
    } else {
        row.darkness_altitude = not_a_number;
    }

    constexpr double degrees_per_radian = 180.0 / site::pi;
    // The object's right ascension is in seconds of time, 240 to a degree, so 21600 s is 90
    // degrees. The Moon's coordinates below are already in degrees.
    const double ra1 = ra / 240.0 / degrees_per_radian;
    const double dec1 = dec / 3600.0 / degrees_per_radian;
    const double ra2 = context.moon_middle.ra / degrees_per_radian;
    const double dec2 = context.moon_middle.dec / degrees_per_radian;
    const double cos_angle = std::sin(dec1) * std::sin(dec2) + std::cos(dec1) * std::cos(dec2) * std::cos(ra1 - ra2);
    // Rounding can push the cosine just past 1 for nearly coincident directions, and acos would
    // then return NaN; the clamp prevents that.
    row.moon_angle = std::acos(std::clamp(cos_angle, -1.0, 1.0)) * degrees_per_radian;
    return row;
}

Avrel_now_row now_row(double ra, double dec, const Avrel_night_row &night, const Avrel_night_context &context,
                      double sidereal_now, qint64 now_ms)
{
    Avrel_now_row row;
    // A negative sidereal time stands for none available: the position keeps its defaults and
    // below stays true. The time left is still worked out, since it depends only on now_ms and the
    // night's intervals.
    if (sidereal_now >= 0.0) {
        row.where = target_altitude(ra, dec, sidereal_now);
        row.below = below_horizon(row.where, context.horizon.zenith_at(row.where.azimuth));
    }
    // Before the night the count starts at sunset, so an object not up at sunset gets 0. After
    // sunrise no interval contains the instant and the result is 0 again. The set instant itself
    // is excluded from an interval.
    const qint64 from = std::max(now_ms, context.night.sunset);
    for (const Avrel_up_time &up : night.up) {
        if (up.rise <= from && from < up.set) {
            row.time_left = static_cast<double>(up.set - from) / 1000.0;
            break;
        }
    }
    return row;
}

Avrel_altitude_track altitude_track(double ra, double dec, const Avrel_night_context &context)
{
    Avrel_altitude_track track;
    track.altitude.reserve(context.instants.size());
    track.horizon_altitude.reserve(context.instants.size());
    for (double sidereal : context.sidereal) {
        const Avrel_target_altitude where = target_altitude(ra, dec, sidereal);
        track.altitude.push_back(where.altitude);
        // The profile gives a zenith distance, so 90 minus it is the horizon's altitude: 75
        // becomes 15 degrees. Both lists follow the order of context.instants, one value per
        // sample.
        track.horizon_altitude.push_back(90.0 - context.horizon.zenith_at(where.azimuth));
    }
    return track;
}

QString plan_shown_name(const QString &name)
{
    constexpr int shown_characters = 200;
    // A shortened name has 201 characters, the ellipsis being added to the 200 that are kept.
    return name.size() <= shown_characters ? name : name.left(shown_characters) + QChar(0x2026);
}

bool is_now_column(Plan_column column)
{
    // A column listed here is shown and sorted by now_known, so the list must agree with the
    // columns that plan_cell_text and sort_key read from row.now.
    return column == Plan_column::hour_angle || column == Plan_column::zenith || column == Plan_column::airmass
        || column == Plan_column::time_left;
}

QStringList plan_header_texts()
{
    // The order must match Plan_column and the order in which plan_csv_row appends its fields,
    // because this list also heads the CSV file.
    return {QCoreApplication::translate("Avrel_night_plan", "Name"),
            QCoreApplication::translate("Avrel_night_plan", "R.A."),
            QCoreApplication::translate("Avrel_night_plan", "Decl."),
            QCoreApplication::translate("Avrel_night_plan", "HA now"),
            QCoreApplication::translate("Avrel_night_plan", "Z now"),
            QCoreApplication::translate("Avrel_night_plan", "Airmass now"),
            QCoreApplication::translate("Avrel_night_plan", "Rises"),
            QCoreApplication::translate("Avrel_night_plan", "Transits"),
            QCoreApplication::translate("Avrel_night_plan", "Sets"),
            QCoreApplication::translate("Avrel_night_plan", "Time left"),
            QCoreApplication::translate("Avrel_night_plan", "Highest in dark"),
            QCoreApplication::translate("Avrel_night_plan", "Moon angle")};
}

QString plan_cell_text(const Avrel_plan_row &row, Plan_column column)
{
    if (!known(row, column))
        return QStringLiteral("…");
    switch (column) {
    case Plan_column::name: return plan_shown_name(row.name);
    case Plan_column::ra: return row.ra_text;
    case Plan_column::dec: return row.dec_text;
    case Plan_column::hour_angle: return hour_angle_text(row.now.where.hour_angle);
    case Plan_column::zenith: return degrees_text(row.now.where.zenith_distance);
    case Plan_column::airmass:
        if (row.now.below)
            return QCoreApplication::translate("Avrel_night_plan", "below the horizon");
        return row.now.where.airmass > 0.0 ? QString::number(row.now.where.airmass, 'f', 2) : QStringLiteral("—");
    case Plan_column::rises:
    case Plan_column::sets: {
        const Event event = column == Plan_column::rises ? Event::rises : Event::sets;
        const QString word = event_word(row.night, event);
        // event_time may be called only because event_word returns a word for a row with no up
        // time, which would leave it nothing to read.
        return word.isEmpty() ? site_time_text(event_time(row.night, event)) : word;
    }
    case Plan_column::transits: return site_time_text(row.night.transit);
    case Plan_column::time_left: return duration_text(row.now.time_left);
    case Plan_column::highest: return degrees_text(row.night.darkness_altitude);
    case Plan_column::moon: return degrees_text(row.night.moon_angle);
    case Plan_column::count: break;
    }
    return QString();
}

QString plan_cell_tooltip(const Avrel_plan_row &row, Plan_column column)
{
    if (!row.night_known)
        return QString();
    if (column == Plan_column::transits)
        return utc_text(row.night.transit);
    if (column == Plan_column::rises || column == Plan_column::sets) {
        const Event event = column == Plan_column::rises ? Event::rises : Event::sets;
        // The time is given even where the cell holds words: "up at sunset" gets the UTC time of
        // sunset. Only an object that never rises has no time to offer.
        if (!never_up(row.night))
            return utc_text(event_time(row.night, event));
    }
    return QString();
}

std::vector<int> plan_sort_order(const std::vector<Avrel_plan_row> &rows, Plan_column column, bool ascending)
{
    std::vector<int> order(rows.size());
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = static_cast<int>(i);
    if (column == Plan_column::name) {
        std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
            const int compared = QString::compare(rows[a].name, rows[b].name, Qt::CaseInsensitive);
            // Descending order swaps the comparison instead of reversing the result, which would
            // also reverse names that compare equal.
            return ascending ? compared < 0 : compared > 0;
        });
        return order;
    }
    // Keys are computed once per row, not in each comparison, and NaN marks a row whose value is
    // not yet known.
    std::vector<double> keys(rows.size());
    for (size_t i = 0; i < rows.size(); ++i)
        keys[i] = known(rows[i], column) ? sort_key(rows[i], column) : not_a_number;
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        const double ka = keys[a], kb = keys[b];
        // NaN compares false with everything, which would break the ordering std::stable_sort
        // requires. Here such keys are equal to one another and after any number in both
        // directions: keys 5, NaN, 2 give the order 2, 0, 1 ascending and 0, 2, 1 descending.
        if (std::isnan(ka) || std::isnan(kb))
            return !std::isnan(ka) && std::isnan(kb);
        return ascending ? ka < kb : ka > kb;
    });
    return order;
}

QByteArray plan_csv_header(const QByteArray &line_end)
{
    QByteArray bytes("\xEF\xBB\xBF");
    const QStringList headers = plan_header_texts();
    for (int i = 0; i < headers.size(); ++i) {
        if (i > 0)
            bytes += ',';
        bytes += csv_field(headers[i], false);
    }
    return bytes + line_end;
}

QByteArray plan_csv_row(const Avrel_plan_row &row, const QByteArray &line_end)
{
    QStringList fields{row.name, row.ra_text, row.dec_text};
    if (row.now_known) {
        fields << QString::number(row.now.where.hour_angle, 'f', 4)
               << QString::number(row.now.where.zenith_distance, 'f', 2)
               << (row.now.below ? QCoreApplication::translate("Avrel_night_plan", "below the horizon")
                                 : csv_number(row.now.where.airmass, 3));
    } else {
        // Unknown values still add empty fields, so the later ones stay under their headers.
        fields << QString() << QString() << QString();
    }
    if (row.night_known) {
        fields << csv_event(row.night, Event::rises) << iso_utc_text(row.night.transit)
               << csv_event(row.night, Event::sets);
    } else {
        fields << QString() << QString() << QString();
    }
    // Whole minutes, unlike the table's hours and minutes: 5400 s is written as 90 here and as
    // "1:30" there.
    fields << (row.now_known ? QString::number(std::llround(row.now.time_left / 60.0)) : QString());
    fields << (row.night_known ? csv_number(row.night.darkness_altitude, 1) : QString())
           << (row.night_known ? csv_number(row.night.moon_angle, 1) : QString());
    QByteArray bytes;
    for (int i = 0; i < fields.size(); ++i) {
        if (i > 0)
            bytes += ',';
        // Only the name, field 0, is treated as possible formula text; a negative number such as
        // -1.5000 must stay a number and not gain an apostrophe.
        bytes += csv_field(fields[i], i == 0);
    }
    return bytes + line_end;
}
