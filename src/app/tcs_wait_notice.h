// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QCoreApplication>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

class QNetworkReply;
class QStatusBar;

// "Waiting for the TCS…" in the status bar while a watched request has
// been outstanding for more than wait_notice_delay_ms, until the last one
// ends. A message that the request's own handler shows replaces it.
class Avrel_tcs_wait : public QObject
{
    Q_OBJECT

public:
    Avrel_tcs_wait(QStatusBar *status_bar, QObject *parent);

    // Watches the reply from now on; the notice waits a full delay for it.
    void watch(QNetworkReply *reply);
    static QString text();

private:
    void show_notice(QNetworkReply *reply);
    // Called from the reply's destroyed signal too, when it is already
    // inside ~QObject: compares addresses and touches nothing of it.
    void ended(const QObject *reply);
    bool watching(const QObject *reply) const;
    bool outstanding() const;

    QStatusBar *bar;
    QList<QPointer<QNetworkReply>> watched;
};

constexpr int wait_notice_delay_ms = 1000;
