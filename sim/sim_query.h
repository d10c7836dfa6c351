// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>

// A request query as the CGI scripts see it: items split at '&', key and
// value at the first '=', both percent-decoded (RFC 3986: "%XX" is one byte,
// a '+' stays a '+', a '%' not followed by two hex digits stays as it is).
using Avrel_query_items = QList<QPair<QByteArray, QByteArray>>;

QByteArray sim_percent_decode(const QByteArray &text);
Avrel_query_items parse_sim_query(const QByteArray &raw_query);
// The first item with this key; *found tells whether there was one.
QByteArray sim_query_value(const Avrel_query_items &items, const QByteArray &key, bool *found = nullptr);
