// SPDX-License-Identifier: GPL-3.0-or-later
#include "tcs_wait_notice.h"

#include <QNetworkReply>
#include <QStatusBar>
#include <QTimer>

Avrel_tcs_wait::Avrel_tcs_wait(QStatusBar *status_bar, QObject *parent)
    : QObject(parent)
    , bar(status_bar)
{
}

QString Avrel_tcs_wait::text()
{
    return tr("Waiting for the TCS…");
}

void Avrel_tcs_wait::watch(QNetworkReply *reply)
{
    if (!reply || reply->isFinished() || watched.contains(reply))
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
    if (watched.contains(reply) && !reply->isFinished())
        bar->showMessage(text());
}

void Avrel_tcs_wait::ended(QNetworkReply *reply)
{
    watched.removeAll(reply);
    watched.removeAll(nullptr);
    if (!outstanding() && bar->currentMessage() == text())
        bar->clearMessage();
}

bool Avrel_tcs_wait::outstanding() const
{
    return !watched.isEmpty();
}
