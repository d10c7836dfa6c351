// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>
#include <QPair>
#include <QString>
#include <QUrl>

// Texts from or about a TCS request before they are shown or logged: Qt
// writes the whole request URL, password included, into its error texts,
// and a TCS can send a reason phrase or a line of any length.

// Longest text of the TCS, in characters, that reaches a box, the status
// bar, the console or a log; a longer one is cut to this ending in "…".
constexpr int tcs_text_limit = 1000;

// The same URL with the value of its "Pass" query item replaced by "***".
QUrl masked_url(const QUrl &url);

// What must not show of one request: its URL in every form Qt writes it
// (encoded, decoded, display), each replaced by the masked URL in the same
// form; then the password itself, in the same forms and raw, when it has
// at least two characters.
class Avrel_text_mask
{
public:
    Avrel_text_mask() = default;
    explicit Avrel_text_mask(const QUrl &request_url);

    // The text masked and cut to tcs_text_limit. Linear in what is shown:
    // the scan stops as soon as the limit is passed, whatever the text's
    // length.
    QString apply(const QString &text) const;

private:
    // Longest first, so that the URL wins over the password inside it.
    QList<QPair<QString, QString>> replacements;
};

// Masked and cut, for a text about the request that had this URL.
QString masked_error_text(const QString &text, const QUrl &request_url);

// Cut to tcs_text_limit characters, the last of them "…".
QString cut_tcs_text(const QString &text);
