// SPDX-License-Identifier: GPL-3.0-or-later
#include "coordinate_text.h"

#include "number_text.h"

#include <cmath>
#include <cstdio>

namespace {

// A sum of huge but finite parts can still overflow.
double finite_or_zero(double value)
{
    return std::isfinite(value) ? value : 0.0;
}

// The first character that is not white space.
bool starts_with_minus(const QString &text)
{
    for (const QChar c : text) {
        if (!c.isSpace())
            return c == QLatin1Char('-');
    }
    return false;
}

// The first three ':'-separated parts of a text; further parts are
// ignored. Lists of coordinates are read by the hundred thousand, so the
// parts are views into the text, not copies.
struct Text_parts
{
    QStringView part[3];
    int count = 0;
};

Text_parts colon_parts(const QString &text)
{
    Text_parts parts;
    const QChar *const data = text.constData();
    const int size = text.size();
    int start = 0;
    for (int i = 0; i <= size && parts.count < 3; ++i) {
        if (i < size && data[i] != QLatin1Char(':'))
            continue;
        parts.part[parts.count++] = QStringView(data + start, i - start);
        start = i + 1;
    }
    return parts;
}

// Minutes times 60 plus seconds.
double minutes_and_seconds(const Text_parts &parts)
{
    double value = 0.0;
    if (parts.count >= 2)
        value += finite_number(parts.part[1]) * 60.0;
    if (parts.count >= 3)
        value += finite_number(parts.part[2]);
    return value;
}

// snprintf follows the C library's numeric locale, which the application
// sets from the environment; the texts must use '.' whatever it is.
QString with_decimal_point(const char *formatted)
{
    QString text = QString::fromLatin1(formatted);
    text.replace(QLatin1Char(','), QLatin1Char('.'));
    return text;
}

} // namespace

double ra_from_text(const QString &text)
{
    const Text_parts parts = colon_parts(text);
    return finite_or_zero(finite_number(parts.part[0]) * 3600.0 + minutes_and_seconds(parts));
}

double dec_from_text(const QString &text)
{
    const Text_parts parts = colon_parts(text);
    double value = finite_number(parts.part[0]) * 3600.0;
    // The sign belongs to the whole text, not to the degrees, so that
    // -00:30:00 is negative too.
    double sign = 1.0;
    if (starts_with_minus(text)) {
        value = -value;
        sign = -1.0;
    }
    return finite_or_zero(sign * (value + minutes_and_seconds(parts)));
}

QString ra_to_text(double seconds)
{
    double value = std::isfinite(seconds) ? seconds : 0.0;
    if (value < 0.0)
        value += 86400.0;
    const double hours = std::trunc(value / 3600.0);
    value -= hours * 3600.0;
    const double minutes = std::trunc(value / 60.0);
    value -= minutes * 60.0;
    if (value > 59.99)
        value = 59.99;

    char buffer[20];
    std::snprintf(buffer, sizeof buffer, "%02d:%02d:%05.2f", clamped_int(std::fmod(hours, 24.0)), clamped_int(minutes),
                  value);
    return with_decimal_point(buffer);
}

QString dec_to_text(double arcseconds)
{
    double value = std::isfinite(arcseconds) ? arcseconds : 0.0;
    const char sign = value >= 0.0 ? '+' : '-';
    value = std::fabs(value);
    const double degrees = std::trunc(value / 3600.0);
    value -= degrees * 3600.0;
    const double minutes = std::trunc(value / 60.0);
    value -= minutes * 60.0;
    if (value > 59.9)
        value = 59.9;

    char buffer[20];
    std::snprintf(buffer, sizeof buffer, "%c%02d:%02d:%04.1f", sign, clamped_int(std::fmod(degrees, 360.0)),
                  clamped_int(minutes), value);
    return with_decimal_point(buffer);
}
