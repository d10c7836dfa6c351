// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "tcs/error_text.h"

#include <QByteArray>
#include <QNetworkReply>
#include <QPointer>
#include <QTimer>

class QNetworkAccessManager;

// Largest reply of each kind: no TCS reply of this protocol comes near
// these (a horizon of 360 points is under 4 KB).
constexpr qint64 tcs_reply_limit = 1 << 20;
constexpr qint64 horizon_reply_limit = 4 << 20;

// One GET to the TCS, bounded whatever the TCS does. It stands for Qt's
// own reply, which it keeps inside, and ends in error (errorOccurred, then
// finished from the event loop, as Qt's replies do) when
//  - no complete reply came within the timeout, however the bytes arrive:
//    TimeoutError, "no complete reply within N ms";
//  - the body grows past the limit: UnknownContentError, "reply larger
//    than 1 MiB" (read as it arrives, so memory stays bounded);
//  - the HTTP status is not 2xx and Qt did not fail it itself (a redirect
//    is never followed, its body never read): UnknownContentError, "HTTP
//    301 Moved Permanently, not followed".
// Every error text is masked (see Avrel_text_mask) and cut. The body is
// readable once finished has been emitted without an error.
class Avrel_tcs_reply : public QNetworkReply
{
    Q_OBJECT

public:
    // Sends the request through network, whose child the reply becomes.
    static Avrel_tcs_reply *get(QNetworkAccessManager &network, const QUrl &url, int timeout_ms,
                                qint64 max_bytes = tcs_reply_limit);
    ~Avrel_tcs_reply() override;

    // A text about this request, masked and cut like its error texts.
    QString shown_text(const QString &text) const { return mask.apply(text); }

    void abort() override;
    void close() override;
    qint64 bytesAvailable() const override;

protected:
    qint64 readData(char *data, qint64 max_size) override;

private:
    Avrel_tcs_reply(QNetworkAccessManager &network, const QUrl &url, int timeout_ms, qint64 max_bytes);

    QString size_text() const;
    QString timeout_text() const;
    void check_head();
    void take_data();
    void transfer_finished();
    void succeed();
    void fail(QNetworkReply::NetworkError code, const QString &text);
    // Lets go of Qt's reply without any more of its notifications.
    void drop_transfer();

    // Qt's reply, a child of the network access manager as this one is:
    // the manager deletes all its replies, grandchildren included, when it
    // goes.
    QPointer<QNetworkReply> transfer;
    QTimer deadline;
    Avrel_text_mask mask;
    QByteArray body;
    qint64 read_at = 0;
    qint64 limit = tcs_reply_limit;
    int timeout = 0;
    bool ended = false;
};
