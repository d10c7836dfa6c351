// SPDX-License-Identifier: GPL-3.0-or-later
#include "number_text.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>

namespace {

// The usual coordinate part: an optional sign, digits and an optional
// fraction, 15 digits at most. Its digits make an exact integer and the
// power of ten is exact, so one division rounds as a full decimal reader
// does (the fast path of every such reader).
template <typename Char>
bool read_short_decimal(const Char *begin, const Char *end, double *value)
{
    static const double powers_of_ten[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                           1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
    const Char *p = begin;
    bool negative = false;
    if (p < end && (*p == '-' || *p == '+')) {
        negative = *p == '-';
        ++p;
    }
    std::uint64_t digits = 0;
    int count = 0;
    int fraction = -1; // digits after the point; -1 without a point
    const Char *const first = p;
    for (; p < end; ++p) {
        const unsigned c = unsigned(*p);
        if (c >= '0' && c <= '9') {
            digits = digits * 10 + (c - '0');
            ++count;
            if (fraction >= 0)
                ++fraction;
        } else if (c == '.' && fraction < 0) {
            fraction = 0;
        } else {
            return false;
        }
    }
    // "." alone, and a point without digits before it or after it, go the
    // long way, which decides what they mean.
    if (count == 0 || count > 15 || *first == '.' || fraction == 0)
        return false;
    double number = double(digits);
    if (fraction > 0)
        number /= powers_of_ten[fraction];
    *value = negative ? -number : number;
    return true;
}

// Plain decimal numbers, the bulk of every list and reply, are read with
// std::from_chars, which rounds exactly as Qt's reader does. Anything else
// (blanks, signs in odd places, words) goes to Qt's reader, so that the
// accepted forms stay Qt's.
bool read_plain_decimal(const QChar *text, int size, double *value)
{
    constexpr int longest = 64;
    if (size <= 0 || size > longest)
        return false;
    const ushort *const utf16 = reinterpret_cast<const ushort *>(text);
    if (read_short_decimal(utf16, utf16 + size, value))
        return true;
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

double finite_number(QStringView text, bool *ok)
{
    double plain = 0.0;
    if (read_plain_decimal(text.data(), int(text.size()), &plain))
        return checked(plain, true, ok);
    bool converted = false;
    const double value = text.toDouble(&converted);
    return checked(value, converted, ok);
}

double finite_number(const QString &text, bool *ok)
{
    return finite_number(QStringView(text), ok);
}

double finite_number(const QByteArray &text, bool *ok)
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
