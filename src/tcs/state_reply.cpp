#include "state_reply.h"

#include "objects/number_text.h"
#include "tcs/reply_lines.h"

#include <cmath>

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
    {"User", Avrel_state_key::user, false},
    {"Level", Avrel_state_key::level, false},
    {"Stime", Avrel_state_key::stime, false},
    {"RA=", Avrel_state_key::ra, false},
    {"Dec=", Avrel_state_key::dec, false},
    {"HA=", Avrel_state_key::ha, false},
    {"A=", Avrel_state_key::azimuth, false},
    {"Z=", Avrel_state_key::zenith, false},
    {"VHA=", Avrel_state_key::vha, false},
    {"VDec=", Avrel_state_key::vdec, false},
    {"offHA=", Avrel_state_key::off_ha, false},
    {"offDec=", Avrel_state_key::off_dec, false},
    {"ObjName=", Avrel_state_key::obj_name, true},
    {"ra2000", Avrel_state_key::ra2000, false},
    {"dec2000", Avrel_state_key::dec2000, false},
    {"PA", Avrel_state_key::pa, false},
    {"TCSmode", Avrel_state_key::tcs_mode, true},
    {"TelFlip", Avrel_state_key::tel_flip, false},
    {"TelMode", Avrel_state_key::tel_mode, true},
    {"State", Avrel_state_key::state, true},
};

const Key_prefix *find_prefix(const QByteArray &line)
{
    for (const Key_prefix &entry : key_prefixes) {
        if (line.startsWith(entry.prefix))
            return &entry;
    }
    return nullptr;
}

QByteArray value_bytes(const QByteArray &line)
{
    const int equals = line.indexOf('=');
    return equals < 0 ? QByteArray() : line.mid(equals + 1);
}

// Beyond 2^53 a double holds no whole numbers exactly, and the sidereal
// time's hours and the level go through whole-number steps: such a value
// is no reading, as nan and inf are none.
double state_number(const QString &text)
{
    const double value = finite_number(text);
    return std::fabs(value) < 9007199254740992.0 ? value : 0.0;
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
    return has(Avrel_state_key::state) && last(Avrel_state_key::state).value == QLatin1String("Ok");
}

Avrel_state_reply read_state_reply(const QByteArray &body)
{
    Avrel_state_reply reply;
    bool first = true;
    for (const QByteArray &raw : reply_lines(body)) {
        const QByteArray line = cut_at_nul(raw);
        if (first || line.startsWith("Permiss")) {
            reply.error_text = QString::fromUtf8(line);
            reply.error_text.replace(QLatin1Char('='), QLatin1Char(' '));
        }
        first = false;

        const Key_prefix *prefix = find_prefix(line);
        if (!prefix)
            continue;
        Avrel_state_entry entry;
        entry.key = prefix->key;
        entry.value = QString::fromUtf8(value_bytes(prefix->trimmed ? line.trimmed() : line));
        entry.number = state_number(entry.value);
        if (entry.key == Avrel_state_key::level)
            entry.integer = integer_value(entry.value);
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
    return (std::fmod(whole, 24.0) + (hours - whole)) * 3600.0;
}
