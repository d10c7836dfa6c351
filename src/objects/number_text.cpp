#include "number_text.h"

#include <charconv>
#include <cmath>
#include <limits>

namespace {

// Plain decimal numbers, the bulk of every list and reply, are read with
// std::from_chars, which rounds exactly as Qt's reader does. Anything else
// (blanks, signs in odd places, words) goes to Qt's reader, so that the
// accepted forms stay Qt's.
bool read_plain_decimal(const QChar *text, int size, double *value)
{
    constexpr int longest = 64;
    if (size <= 0 || size > longest)
        return false;
    char ascii[longest];
    for (int i = 0; i < size; ++i) {
        const ushort c = text[i].unicode();
        const bool plain = (c >= '0' && c <= '9') || c == '.' || c == 'e' || c == 'E' || c == '-' || c == '+';
        if (!plain)
            return false;
        ascii[i] = static_cast<char>(c);
    }
    const char *begin = ascii;
    const char *const end = ascii + size;
    // from_chars takes no '+'; Qt takes one, but not before another sign.
    if (*begin == '+') {
        ++begin;
        if (begin == end || *begin == '+' || *begin == '-')
            return false;
    }
    const std::from_chars_result result = std::from_chars(begin, end, *value);
    return result.ec == std::errc() && result.ptr == end;
}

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
    double plain = 0.0;
    if (read_plain_decimal(text.constData(), text.size(), &plain))
        return checked(plain, true, ok);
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
    double plain = 0.0;
    if (read_plain_decimal(text.constData(), text.size(), &plain))
        return checked(plain, true, ok);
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
