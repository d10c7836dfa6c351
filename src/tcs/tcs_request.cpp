// SPDX-License-Identifier: GPL-3.0-or-later
#include "tcs_request.h"

#include <QUrlQuery>

namespace {

// QUrlQuery takes values in their decoded form but keeps a '%' followed by
// two hex digits as an escape, so "p%26ss" would arrive as "p&ss". Escaping
// '%' first keeps such a value intact.
QString query_value(const QString &value)
{
    QString escaped = value;
    escaped.replace(QLatin1Char('%'), QLatin1String("%25"));
    return escaped;
}

} // namespace

QUrl tcs_url(const QString &host, const QString &path, const Avrel_request_items &items)
{
    QUrl url(QStringLiteral("http://") + host + path);
    if (!items.isEmpty()) {
        QUrlQuery query;
        for (const auto &item : items)
            query.addQueryItem(query_value(item.first), query_value(item.second));
        url.setQuery(query);
    }
    return url;
}

Avrel_request_items state_query_items(const QString &user, const QString &password)
{
    if (password.size() < 2)
        return {};
    return {{QStringLiteral("User"), user}, {QStringLiteral("Pass"), password}};
}

QUrl users_url(const QString &host)
{
    return tcs_url(host, tcs_path::users());
}

QUrl state_url(const QString &host, const QString &user, const QString &password)
{
    return tcs_url(host, tcs_path::state(), state_query_items(user, password));
}

QUrl command_url(const QString &host, const Avrel_request_items &items)
{
    return tcs_url(host, tcs_path::command(), items);
}

QUrl horizon_url(const QString &host, bool direct)
{
    QUrl url = tcs_url(host, tcs_path::horizon());
    url.setQuery(direct ? QStringLiteral("dir") : QStringLiteral("rev"));
    return url;
}

QNetworkRequest tcs_request(const QUrl &url, int timeout_ms)
{
    QNetworkRequest request(url);
    request.setTransferTimeout(timeout_ms);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    return request;
}
