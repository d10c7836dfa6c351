// SPDX-License-Identifier: GPL-3.0-or-later
#include "sim_query.h"

namespace {

// Turns a raw query string into decoded key and value pairs and looks values up in them. Splitting
// at '&' and '=' comes before decoding, so an encoded "%26" or "%3D" ends up as data and cannot
// act as a separator.
int hex_value(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

} // namespace

QByteArray sim_percent_decode(const QByteArray &text)
{
    QByteArray decoded;
    decoded.reserve(text.size());
    for (int i = 0; i < text.size(); ++i) {
        const char c = text.at(i);
        // Both digits must lie inside the text, so a trailing "%4" is copied as it is. For "%2F"
        // the digits 2 and 15 give 2 * 16 + 15 = 47, the '/' byte.
        if (c == '%' && i + 2 < text.size()) {
            const int high = hex_value(text.at(i + 1));
            const int low = hex_value(text.at(i + 2));
            if (high >= 0 && low >= 0) {
                decoded.append(char(high * 16 + low));
                i += 2;
                continue;
            }
        }
        decoded.append(c);
    }
    return decoded;
}

Avrel_query_items parse_sim_query(const QByteArray &raw_query)
{
    Avrel_query_items items;
    // Without this check split() would give one empty part, and so one item with an empty key.
    if (raw_query.isEmpty())
        return items;
    const QList<QByteArray> parts = raw_query.split('&');
    for (const QByteArray &part : parts) {
        const int equals = part.indexOf('=');
        const QByteArray key = equals < 0 ? part : part.left(equals);
        const QByteArray value = equals < 0 ? QByteArray() : part.mid(equals + 1);
        items.append(qMakePair(sim_percent_decode(key), sim_percent_decode(value)));
    }
    return items;
}

QByteArray sim_query_value(const Avrel_query_items &items, const QByteArray &key, bool *found)
{
    for (const auto &item : items) {
        if (item.first == key) {
            if (found)
                *found = true;
            return item.second;
        }
    }
    if (found)
        *found = false;
    return QByteArray();
}
