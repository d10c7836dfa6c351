// SPDX-License-Identifier: GPL-3.0-or-later
#include "tcs_wait_notice.h"

#include <QNetworkReply>
#include <QStatusBar>
#include <QTimer>

#include <algorithm>

Avrel_tcs_wait::Avrel_tcs_wait(QStatusBar *status_bar, QObject *parent) : QObject(parent), bar(status_bar) { }

QString Avrel_tcs_wait::text()
{
    return tr("Waiting for the TCS…");
}

void Avrel_tcs_wait::watch(QNetworkReply *reply)
{
    if (!reply || reply->isFinished() || watching(reply))
        return;
    watched.append(reply);
    // This object is the receiver, not the main window: releasing a reply
    // disconnects it from the main window before this is told.
    connect(reply, &QNetworkReply::finished, this, [this, reply] { ended(reply); });
    connect(reply, &QObject::destroyed, this, [this, reply] { ended(reply); });
    QTimer::singleShot(wait_notice_delay_ms, reply, [this, reply] { show_notice(reply); });
}

void Avrel_tcs_wait::show_notice(QNetworkReply *reply)
{
    if (watching(reply) && !reply->isFinished())
        bar->showMessage(text());
}

void Avrel_tcs_wait::ended(const QObject *reply)
{
    // A QPointer made from a reply in its destructor would write to memory
    // already freed: only the stored pointers are read, as addresses.
    watched.erase(std::remove_if(watched.begin(), watched.end(),
                                 [reply](const QPointer<QNetworkReply> &entry) {
                                     return entry.isNull() || entry.data() == reply;
                                 }),
                  watched.end());
    if (!outstanding() && bar->currentMessage() == text())
        bar->clearMessage();
}

bool Avrel_tcs_wait::watching(const QObject *reply) const
{
    return std::any_of(watched.cbegin(), watched.cend(),
                       [reply](const QPointer<QNetworkReply> &entry) { return entry.data() == reply; });
}

bool Avrel_tcs_wait::outstanding() const
{
    return !watched.isEmpty();
}
