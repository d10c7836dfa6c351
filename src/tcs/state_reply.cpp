// SPDX-License-Identifier: GPL-3.0-or-later
#include "state_reply.h"

#include "objects/number_text.h"
#include "objects/sidereal_time.h"
#include "tcs/reply_lines.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>

namespace {

struct Key_prefix
{
    const char *prefix;
    Avrel_state_key key;
    // The whole line is trimmed before its value is cut out.
    bool trimmed;
};

// Matching order.
const Key_prefix key_prefixes[] = {
    {"User", Avrel_state_key::user, false},        {"Level", Avrel_state_key::level, false},
    {"Stime", Avrel_state_key::stime, false},      {"RA=", Avrel_state_key::ra, false},
    {"Dec=", Avrel_state_key::dec, false},         {"HA=", Avrel_state_key::ha, false},
    {"A=", Avrel_state_key::azimuth, false},       {"Z=", Avrel_state_key::zenith, false},
    {"VHA=", Avrel_state_key::vha, false},         {"VDec=", Avrel_state_key::vdec, false},
    {"offHA=", Avrel_state_key::off_ha, false},    {"offDec=", Avrel_state_key::off_dec, false},
    {"ObjName=", Avrel_state_key::obj_name, true}, {"ra2000", Avrel_state_key::ra2000, false},
    {"dec2000", Avrel_state_key::dec2000, false},  {"PA", Avrel_state_key::pa, false},
    {"TCSmode", Avrel_state_key::tcs_mode, true},  {"TelFlip", Avrel_state_key::tel_flip, false},
    {"TelMode", Avrel_state_key::tel_mode, true},  {"State", Avrel_state_key::state, true},
};

bool matches(const Key_prefix &entry, const char *line, int size)
{
    const auto length = static_cast<int>(std::strlen(entry.prefix));
    return size >= length && std::memcmp(line, entry.prefix, static_cast<size_t>(length)) == 0;
}

const Key_prefix &state_prefix()
{
    static const Key_prefix &entry = *std::find_if(std::begin(key_prefixes), std::end(key_prefixes),
                                                   [](const Key_prefix &e) { return e.key == Avrel_state_key::state; });
    return entry;
}

const Key_prefix *find_prefix(const char *line, int size)
{
    // Most lines of a flood of junk start with no key's letter; a reply of
    // a million such lines must not cost twenty comparisons each.
    static const QByteArray initials = [] {
        QByteArray letters;
        for (const Key_prefix &entry : key_prefixes)
            letters += entry.prefix[0];
        return letters;
    }();
    if (size == 0 || !initials.contains(line[0]))
        return nullptr;
    for (const Key_prefix &entry : key_prefixes) {
        if (matches(entry, line, size))
            return &entry;
    }
    return nullptr;
}

bool is_blank(char c)
{
    return c == ' ' || (c >= '\t' && c <= '\r');
}

// Everything after the line's first '=', the line first trimmed of white
// space when asked.
QString value_text(const char *line, int size, bool trimmed)
{
    const char *begin = line;
    const char *end = line + size;
    if (trimmed) {
        while (begin < end && is_blank(*begin))
            ++begin;
        while (end > begin && is_blank(end[-1]))
            --end;
    }
    const auto *equals = static_cast<const char *>(std::memchr(begin, '=', static_cast<size_t>(end - begin)));
    return equals ? QString::fromUtf8(equals + 1, static_cast<int>(end - equals - 1)) : QString();
}

// Beyond 2^53 a double holds no whole numbers exactly, and the sidereal
// time's hours and the level go through whole-number steps: such a value
// is no reading, as nan and inf are none.
double state_number(const QString &text, bool *ok)
{
    const double value = finite_number(text, ok);
    const bool exact = std::fabs(value) < 9007199254740992.0;
    *ok = *ok && exact;
    return exact ? value : 0.0;
}

int integer_value(const QString &text)
{
    bool ok = false;
    const int value = text.trimmed().toInt(&ok, 10);
    return ok ? value : 0;
}

} // namespace

bool Avrel_state_reply::has(Avrel_state_key key) const
{
    for (const Avrel_state_entry &entry : entries) {
        if (entry.key == key)
            return true;
    }
    return false;
}

Avrel_state_entry Avrel_state_reply::last(Avrel_state_key key) const
{
    for (auto it = entries.crbegin(); it != entries.crend(); ++it) {
        if (it->key == key)
            return *it;
    }
    Avrel_state_entry none;
    none.key = key;
    return none;
}

bool Avrel_state_reply::valid() const
{
    return last_state_ok;
}

Avrel_state_reply read_state_reply(const QByteArray &body)
{
    Avrel_state_reply reply;
    for (Avrel_reply_lines lines(body); lines.next();) {
        const char *line = lines.data();
        const int line_size = lines.size_before_nul();
        const bool first = lines.count() == 1;

        if (first || (line_size >= 7 && std::memcmp(line, "Permiss", 7) == 0)) {
            reply.error_text = QString::fromUtf8(line, line_size);
            reply.error_text.replace(QLatin1Char('='), QLatin1Char(' '));
        }

        // Past the cap only the verdict is looked at: a State line after a
        // flood of key lines still decides, as in any reply within the
        // size cap. That line alone is matched, so a flood costs little.
        if (reply.entries.size() >= state_reply_entry_limit) {
            if (matches(state_prefix(), line, line_size))
                reply.last_state_ok = value_text(line, line_size, state_prefix().trimmed) == QLatin1String("Ok");
            continue;
        }
        const Key_prefix *prefix = find_prefix(line, line_size);
        if (!prefix)
            continue;
        Avrel_state_entry entry;
        entry.key = prefix->key;
        entry.value = value_text(line, line_size, prefix->trimmed);
        entry.number = state_number(entry.value, &entry.finite);
        if (entry.key == Avrel_state_key::level)
            entry.integer = integer_value(entry.value);
        if (entry.key == Avrel_state_key::state)
            reply.last_state_ok = entry.value == QLatin1String("Ok");
        reply.entries.append(entry);
    }
    return reply;
}

double stime_seconds(double hours)
{
    if (!std::isfinite(hours))
        return 0.0;
    const double whole = std::trunc(hours);
    // fmod is exact, where whole - 24 * trunc(whole / 24) loses everything
    // for large values.
    // Within one day: a negative time would read as "unset".
    return sidereal_within_day((std::fmod(whole, 24.0) + (hours - whole)) * 3600.0);
}
