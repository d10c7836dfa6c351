#include "number_text.h"

#include <cmath>
#include <limits>

namespace {

double checked(double value, bool converted, bool *ok)
{
    const bool good = converted && std::isfinite(value);
    if (ok)
        *ok = good;
    return good ? value : 0.0;
}

} // namespace

double finite_number(const QString &text, bool *ok)
{
    bool converted = false;
    const double value = text.toDouble(&converted);
    return checked(value, converted, ok);
}

double finite_number(const QByteArray &text, bool *ok)
{
    bool converted = false;
    const double value = text.toDouble(&converted);
    return checked(value, converted, ok);
}

double finite_number(const QStringRef &text, bool *ok)
{
    bool converted = false;
    const double value = text.toDouble(&converted);
    return checked(value, converted, ok);
}

int clamped_int(double value)
{
    if (!std::isfinite(value))
        return 0;
    constexpr double low = std::numeric_limits<int>::min();
    constexpr double high = std::numeric_limits<int>::max();
    if (value <= low)
        return std::numeric_limits<int>::min();
    if (value >= high)
        return std::numeric_limits<int>::max();
    return static_cast<int>(value);
}
