// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>
#include <QNetworkRequest>
#include <QPair>
#include <QString>
#include <QUrl>

// Requests to the TCS web host: the URL of each kind with its query items
// in the order the CGI scripts expect.

// Ordered (key, value) pairs; values as the user typed them, not encoded.
using Avrel_request_items = QList<QPair<QString, QString>>;

namespace tcs_path {
inline QString users()
{
    return QStringLiteral("/tcs/avrel_users_all.cgi");
}
inline QString state()
{
    return QStringLiteral("/tcs/atcs_get.cgi");
}
inline QString command()
{
    return QStringLiteral("/tcs/atcs_send.cgi");
}
inline QString horizon()
{
    return QStringLiteral("/tcs/avrel_horizon.php");
}
} // namespace tcs_path

// "http://" + host + path, then "?" and the query when there are items.
// A value reaches the script as the same value whatever it holds: '&',
// '=', '#', ';', '%' and blanks are percent-encoded, so no value can add
// or change an item; ':' and '+' go as they are.
QUrl tcs_url(const QString &host, const QString &path, const Avrel_request_items &items = {});

// The state request carries User and Pass only with a password of at least
// two characters; otherwise it has no query at all.
Avrel_request_items state_query_items(const QString &user, const QString &password);

QUrl users_url(const QString &host);
QUrl state_url(const QString &host, const QString &user, const QString &password);
// items must end with Cmd (see command_form.h).
QUrl command_url(const QString &host, const Avrel_request_items &items);
// The horizon script takes the bare word "dir" or "rev" as its query.
QUrl horizon_url(const QString &host, bool direct);

// A plain GET request with only the URL, and a transfer timeout so that a
// TCS that accepts the connection and never answers ends in an error
// instead of holding the reply for ever. Redirects are never followed: the
// password must not go to another host.
QNetworkRequest tcs_request(const QUrl &url, int timeout_ms);
