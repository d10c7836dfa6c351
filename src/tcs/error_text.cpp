// SPDX-License-Identifier: GPL-3.0-or-later
#include "error_text.h"

#include <QStringList>

#include <algorithm>

namespace {

const QString pass_item = QStringLiteral("Pass=");

// The "Pass" item of a query as it stands in the URL, without its key;
// empty when there is none.
QString encoded_password(const QUrl &url)
{
    const QStringList items = url.query(QUrl::FullyEncoded).split(QLatin1Char('&'));
    for (const QString &item : items) {
        if (item.startsWith(pass_item))
            return item.mid(pass_item.size());
    }
    return QString();
}

// Every form in which Qt writes a whole URL into a text.
QStringList url_forms(const QUrl &url)
{
    const QByteArray encoded = url.toEncoded();
    return {QString::fromLatin1(encoded), url.toString(), url.toDisplayString(), QUrl::fromPercentEncoding(encoded)};
}

// The password alone as each formatting writes it inside a query.
QString password_form(const QString &encoded, QUrl::ComponentFormattingOptions form)
{
    QUrl probe(QStringLiteral("http://h/"));
    probe.setQuery(pass_item + encoded, QUrl::StrictMode);
    return probe.query(form).mid(pass_item.size());
}

// The characters before the cut, leaving no half of a surrogate pair.
int cut_position(const QString &text)
{
    int keep = tcs_text_limit - 1;
    if (keep > 0 && text.at(keep - 1).isHighSurrogate())
        --keep;
    return keep;
}

} // namespace

QUrl masked_url(const QUrl &url)
{
    if (!url.hasQuery())
        return url;
    QStringList items = url.query(QUrl::FullyEncoded).split(QLatin1Char('&'));
    for (QString &item : items) {
        if (item.startsWith(pass_item))
            item = pass_item + QStringLiteral("***");
    }
    QUrl masked = url;
    masked.setQuery(items.join(QLatin1Char('&')), QUrl::StrictMode);
    return masked;
}

Avrel_text_mask::Avrel_text_mask(const QUrl &request_url)
{
    const QString encoded = encoded_password(request_url);
    if (encoded.isEmpty())
        return;
    const QStringList forms = url_forms(request_url);
    const QStringList masked_forms = url_forms(masked_url(request_url));
    for (int i = 0; i < forms.size(); ++i)
        replacements.append({forms.at(i), masked_forms.at(i)});

    const QString password = password_form(encoded, QUrl::FullyDecoded);
    // A one-character password would take every such letter out of the text.
    if (password.size() >= 2) {
        for (const QString &form :
             {encoded, password_form(encoded, QUrl::PrettyDecoded), password_form(encoded, QUrl::DecodeReserved),
              password, QString::fromLatin1(QUrl::toPercentEncoding(password))})
            replacements.append({form, QStringLiteral("***")});
    }

    std::stable_sort(replacements.begin(), replacements.end(),
                     [](const auto &a, const auto &b) { return a.first.size() > b.first.size(); });
    auto last = std::unique(replacements.begin(), replacements.end(),
                            [](const auto &a, const auto &b) { return a.first == b.first; });
    replacements.erase(last, replacements.end());
    replacements.erase(std::remove_if(replacements.begin(), replacements.end(),
                                      [](const auto &r) { return r.first.size() < 2 || r.first == r.second; }),
                       replacements.end());
}

QString Avrel_text_mask::apply(const QString &text) const
{
    QString shown;
    shown.reserve(std::min(int(text.size()), tcs_text_limit + 1));
    const int size = text.size();
    int at = 0;
    // One step per character shown (or per replacement), never more than
    // the limit allows, so a text of any length costs the same.
    while (at < size && shown.size() <= tcs_text_limit) {
        const QChar c = text.at(at);
        bool replaced = false;
        for (const auto &replacement : replacements) {
            const QString &needle = replacement.first;
            if (needle.at(0) == c && QStringView(text).mid(at, needle.size()) == needle) {
                shown += replacement.second;
                at += needle.size();
                replaced = true;
                break;
            }
        }
        if (!replaced) {
            shown += c;
            ++at;
        }
    }
    if (shown.size() > tcs_text_limit)
        return shown.left(cut_position(shown)) + QChar(0x2026);
    return shown;
}

QString masked_error_text(const QString &text, const QUrl &request_url)
{
    return Avrel_text_mask(request_url).apply(text);
}

QString cut_tcs_text(const QString &text)
{
    if (text.size() <= tcs_text_limit)
        return text;
    return text.left(cut_position(text)) + QChar(0x2026);
}
