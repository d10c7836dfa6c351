// SPDX-License-Identifier: GPL-3.0-or-later
#include "sim_faults.h"

#include <QStringList>

#include <algorithm>
#include <climits>
#include <random>

namespace {

// Translates fault options between text and Avrel_sim_fault, merges them, and makes the damaged
// bodies and reason phrases. The table fault_items drives parsing, printing, merging and the help
// text, so these agree on names and order. parse_sim_fault_option finds the row for each item and
// lets set_item store its value; sim_fault_text goes the other way through item_text. Body kinds
// have no member pointer in the table and are matched through body_names instead. Nothing here
// changes shared state, so results depend on the arguments alone.
QByteArray garbage_body()
{
    // Fixed seed: a failing client test sees the same bytes on every run.
    std::minstd_rand random(20260101u);
    // None of these is an ASCII letter or digit, so no line starts like a key.
    const QByteArray openers = QByteArrayLiteral("!$%^*~`|;<>?\x01\x7f\xc3\xff");
    QByteArray junk;
    for (int line = 0; line < 12; ++line) {
        junk.append(openers.at(int(random() % unsigned(openers.size()))));
        const int length = 10 + int(random() % 60u);
        for (int i = 0; i < length; ++i) {
            // Values run from 1 to 255; NUL is left to the fault that is about it.
            char c = char(1 + random() % 255u);
            // A newline here would start an extra line with an arbitrary byte, past the choice of
            // openers.
            if (c == '\n')
                c = '\r';
            junk.append(c);
        }
        junk.append('\n');
    }
    return junk;
}

// Pairs an option word with its body kind, for lookup in both directions. The kind none has no
// row, so it can be neither asked for nor printed.
struct Body_name
{
    const char *name;
    Avrel_sim_body_fault kind;
};
const Body_name body_names[] = {{"garbage", Avrel_sim_body_fault::garbage},
                                {"overlong", Avrel_sim_body_fault::overlong_line},
                                {"nul", Avrel_sim_body_fault::nul_bytes},
                                {"empty", Avrel_sim_body_fault::empty},
                                {"nonewline", Avrel_sim_body_fault::no_final_newline}};

// Runs after the range check of 301 to 308, and so leaves 301, 302, 303, 307 and 308.
bool is_redirect_status(int code)
{
    return code != 304 && code != 305 && code != 306;
}

// One FAULT item: a flag, a number from low to high (that check() may narrow),
// or, with neither, the body kind.
struct Fault_item
{
    const char *name;
    const char *form; // for the help
    // Whether this is null also tells the parser if the item must come with a value.
    const char *value_rule; // for the error; null for a flag
    bool Avrel_sim_fault::*flag;
    // Zero in the field a number points to means that the fault is not set.
    int Avrel_sim_fault::*number;
    // Both bounds are inclusive.
    int low, high;
    bool (*check)(int);
};

// The order of the rows is the order of the help text and of sim_fault_text.
const Fault_item fault_items[] = {
    {"delay", "delay=MS", "milliseconds, 0 or more", nullptr, &Avrel_sim_fault::delay_ms, 0, INT_MAX, nullptr},
    {"status", "status=CODE", "an HTTP status, 100 to 599", nullptr, &Avrel_sim_fault::http_status, 100, 599, nullptr},
    {"hang", "hang", nullptr, &Avrel_sim_fault::hang, nullptr, 0, 0, nullptr},
    {"close", "close", nullptr, &Avrel_sim_fault::close_mid_body, nullptr, 0, 0, nullptr},
    {"body", "body=garbage|overlong|nul|empty|nonewline", "garbage, overlong, nul, empty or nonewline", nullptr,
     nullptr, 0, 0, nullptr},
    {"trickle", "trickle=MS", "milliseconds between bytes, 1 to 60000", nullptr, &Avrel_sim_fault::trickle_ms, 1,
     sim_max_trickle_ms, nullptr},
    {"oversize", "oversize=MIB", "mebibytes, 1 to 4096", nullptr, &Avrel_sim_fault::oversize_mib, 1,
     sim_max_oversize_mib, nullptr},
    {"redirect", "redirect=CODE", "301, 302, 303, 307 or 308", nullptr, &Avrel_sim_fault::redirect_status, 301, 308,
     is_redirect_status},
    {"reason", "reason=BYTES", "a length in bytes, 1 to 4194304", nullptr, &Avrel_sim_fault::reason_bytes, 1,
     sim_max_reason_bytes, nullptr},
    {"reset", "reset", nullptr, &Avrel_sim_fault::reset, nullptr, 0, 0, nullptr},
};

// Stores a value only once it has passed its checks. A repeated item overwrites the earlier one,
// so delay=5,delay=9 leaves 9.
bool set_item(const Fault_item &item, const QString &value, Avrel_sim_fault *fault)
{
    if (item.flag) {
        fault->*item.flag = true;
        return true;
    }
    if (item.number) {
        bool ok = false;
        // Empty, non-numeric and overflowing text all leave ok false.
        const int number = value.toInt(&ok);
        if (!ok || number < item.low || number > item.high || (item.check && !item.check(number)))
            return false;
        fault->*item.number = number;
        return true;
    }
    for (const Body_name &body : body_names) {
        if (value == QLatin1String(body.name)) {
            fault->body = body.kind;
            return true;
        }
    }
    return false;
}

// The item as written, or empty when the fault does not have it.
QString item_text(const Fault_item &item, const Avrel_sim_fault &fault)
{
    const QString name = QLatin1String(item.name);
    if (item.flag)
        return fault.*item.flag ? name : QString();
    // delay=0 is accepted when read but prints as nothing, since it equals the unset value.
    if (item.number)
        return fault.*item.number != 0 ? name + QLatin1Char('=') + QString::number(fault.*item.number) : QString();
    for (const Body_name &body : body_names) {
        if (fault.body == body.kind)
            return name + QLatin1Char('=') + QLatin1String(body.name);
    }
    return QString();
}

} // namespace

QByteArray apply_body_fault(const QByteArray &body, Avrel_sim_body_fault fault)
{
    switch (fault) {
    case Avrel_sim_body_fault::none: return body;
    case Avrel_sim_body_fault::garbage: return garbage_body();
    case Avrel_sim_body_fault::overlong_line: {
        QByteArray line = QByteArrayLiteral("X-overlong=");
        // The prefix counts toward the length: 11 bytes of it and 1048565 of filler make 1048576,
        // and the newline comes on top.
        line.append(QByteArray(sim_overlong_line_size - line.size(), 'x'));
        line.append('\n');
        const int first_end = body.indexOf('\n');
        QByteArray result = body;
        result.insert(first_end < 0 ? body.size() : first_end + 1, line);
        return result;
    }
    case Avrel_sim_body_fault::nul_bytes: {
        static const char tail[] = "\0\x01junk";
        // The length is given because the junk begins with a NUL, at which a plain C string would
        // end. The array's own terminator is left out, which makes 6 bytes.
        const QByteArray junk(tail, int(sizeof tail) - 1);
        QByteArray result;
        const QList<QByteArray> lines = body.split('\n');
        for (int i = 0; i < lines.size(); ++i) {
            const bool last = i == lines.size() - 1;
            // Splitting "a\nb\n" gives a, b and an empty piece. Junk on that piece would add a
            // line the body never had, and an empty body stays empty for the same reason.
            if (last && lines.at(i).isEmpty())
                break;
            result.append(lines.at(i));
            result.append(junk);
            if (!last)
                result.append('\n');
        }
        return result;
    }
    case Avrel_sim_body_fault::empty: return QByteArray();
    case Avrel_sim_body_fault::no_final_newline: {
        QByteArray result = body;
        // One newline goes at most, so a body ending in two keeps the first.
        if (result.endsWith('\n'))
            result.chop(1);
        return result;
    }
    }
    return body;
}

QString sim_endpoint_name(Avrel_sim_endpoint endpoint)
{
    switch (endpoint) {
    case Avrel_sim_endpoint::users: return QStringLiteral("users");
    case Avrel_sim_endpoint::state: return QStringLiteral("state");
    case Avrel_sim_endpoint::command: return QStringLiteral("command");
    case Avrel_sim_endpoint::horizon: return QStringLiteral("horizon");
    }
    return QString();
}

QByteArray sim_hostile_reason(int size)
{
    const QByteArray unit = QByteArrayLiteral("&Pass=");
    // One unit more than fits is made and then cut: size 10 takes two units, 12 bytes, and leaves
    // "&Pass=&Pas". A negative size gives an empty phrase.
    QByteArray reason = unit.repeated(size / unit.size() + 1);
    reason.truncate(std::max(size, 0));
    return reason;
}

QString sim_fault_forms()
{
    QStringList forms;
    for (const Fault_item &item : fault_items)
        forms << QLatin1String(item.form);
    return forms.join(QStringLiteral(", "));
}

// A zero number or an unset flag in over counts as not given, so over can add to base or replace
// its values but cannot clear them.
Avrel_sim_fault sim_fault_over(const Avrel_sim_fault &base, const Avrel_sim_fault &over)
{
    Avrel_sim_fault both = base;
    for (const Fault_item &item : fault_items) {
        if (item.flag)
            both.*item.flag = base.*item.flag || over.*item.flag;
        else if (item.number && over.*item.number != 0)
            both.*item.number = over.*item.number;
    }
    if (over.body != Avrel_sim_body_fault::none)
        both.body = over.body;
    return both;
}

QString sim_fault_text(const Avrel_sim_fault &fault)
{
    QStringList items;
    for (const Fault_item &item : fault_items) {
        const QString text = item_text(item, fault);
        if (!text.isEmpty())
            items << text;
    }
    return items.join(QLatin1Char(','));
}

bool parse_sim_fault_option(const QString &text, QList<Avrel_sim_endpoint> *endpoints, Avrel_sim_fault *fault,
                            QString *error)
{
    const int colon = text.indexOf(QLatin1Char(':'));
    // Refuses a missing colon, an empty endpoint before it and an empty fault list after it.
    if (colon <= 0 || colon == text.size() - 1) {
        *error = QStringLiteral("fault <%1>: want ENDPOINT:FAULT[,FAULT...]").arg(text);
        return false;
    }
    const QString where = text.left(colon);
    const QList<Avrel_sim_endpoint> all = {Avrel_sim_endpoint::users, Avrel_sim_endpoint::state,
                                           Avrel_sim_endpoint::command, Avrel_sim_endpoint::horizon};
    QList<Avrel_sim_endpoint> chosen;
    for (Avrel_sim_endpoint endpoint : all) {
        if (where == QLatin1String("all") || where == sim_endpoint_name(endpoint))
            chosen.append(endpoint);
    }
    if (chosen.isEmpty()) {
        *error = QStringLiteral("fault <%1>: endpoint is users, state, command, horizon or all").arg(text);
        return false;
    }
    // Items gather in a local value and the outputs are written at the very end, so a bad item
    // leaves *endpoints and *fault as they were.
    Avrel_sim_fault read;
    const QStringList items = text.mid(colon + 1).split(QLatin1Char(','));
    for (const QString &item : items) {
        const int equals = item.indexOf(QLatin1Char('='));
        const QString name = equals < 0 ? item : item.left(equals);
        const QString value = equals < 0 ? QString() : item.mid(equals + 1);
        const Fault_item *known = nullptr;
        for (const Fault_item &candidate : fault_items) {
            // An item with a value must have one and a flag must not: hang=1 and a bare delay both
            // count as unknown. An empty value, as in delay=, gets through here and is refused by
            // set_item.
            if (name == QLatin1String(candidate.name) && (equals > 0) == bool(candidate.value_rule))
                known = &candidate;
        }
        if (!known) {
            *error = QStringLiteral("fault <%1>: unknown <%2>; use %3").arg(text, item, sim_fault_forms());
            return false;
        }
        // set_item cannot fail for a flag, so value_rule is not null when the message uses it.
        if (!set_item(*known, value, &read)) {
            *error = QStringLiteral("fault <%1>: %2 is %3").arg(text, name, QLatin1String(known->value_rule));
            return false;
        }
    }
    *endpoints = chosen;
    *fault = read;
    return true;
}
