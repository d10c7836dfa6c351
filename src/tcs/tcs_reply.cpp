// SPDX-License-Identifier: GPL-3.0-or-later
#include "tcs_reply.h"

#include "tcs/tcs_request.h"

#include <QNetworkAccessManager>

#include <cstring>

namespace {

// Qt's own reply holds no more than this between two reads, so a TCS that
// streams fast cannot fill memory before the limit is seen.
constexpr qint64 transfer_buffer = 64 * 1024;

} // namespace

// The texts stand where Qt's own error texts stand, translated as those are.
QString Avrel_tcs_reply::size_text() const
{
    return tr("reply larger than %1 MiB").arg(limit >> 20);
}

QString Avrel_tcs_reply::timeout_text() const
{
    return tr("no complete reply within %1 ms").arg(timeout);
}

Avrel_tcs_reply *Avrel_tcs_reply::get(QNetworkAccessManager &network, const QUrl &url, int timeout_ms, qint64 max_bytes)
{
    return new Avrel_tcs_reply(network, url, timeout_ms, max_bytes);
}

Avrel_tcs_reply::Avrel_tcs_reply(QNetworkAccessManager &network, const QUrl &url, int timeout_ms, qint64 max_bytes)
    : QNetworkReply(&network), mask(url), limit(max_bytes), timeout(timeout_ms)
{
    const QNetworkRequest request = tcs_request(url, timeout_ms);
    setRequest(request);
    setUrl(url);
    setOperation(QNetworkAccessManager::GetOperation);
    open(QIODevice::ReadOnly | QIODevice::Unbuffered);

    transfer = network.get(request);
    transfer->setReadBufferSize(transfer_buffer);
    connect(transfer, &QNetworkReply::metaDataChanged, this, &Avrel_tcs_reply::check_head);
    connect(transfer, &QNetworkReply::readyRead, this, &Avrel_tcs_reply::take_data);
    connect(transfer, &QNetworkReply::finished, this, &Avrel_tcs_reply::transfer_finished);

    // The transfer timeout only counts time without data; this counts
    // from the start, so one byte a second cannot keep a reply open.
    deadline.setSingleShot(true);
    connect(&deadline, &QTimer::timeout, this, [this] { fail(QNetworkReply::TimeoutError, timeout_text()); });
    deadline.start(timeout_ms);
}

Avrel_tcs_reply::~Avrel_tcs_reply()
{
    if (transfer) {
        disconnect(transfer, nullptr, this, nullptr);
        transfer->deleteLater();
    }
}

void Avrel_tcs_reply::check_head()
{
    if (ended)
        return;
    const QVariant status_attribute = transfer->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (status_attribute.isValid()) {
        const int status = status_attribute.toInt();
        const QString reason = transfer->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString();
        setAttribute(QNetworkRequest::HttpStatusCodeAttribute, status);
        setAttribute(QNetworkRequest::HttpReasonPhraseAttribute, reason);
        // From 400 on Qt fails the reply itself, with its own code.
        if (status < 200 || (status >= 300 && status < 400)) {
            const QString text = status >= 300 ? tr("HTTP %1 %2, not followed") : tr("HTTP %1 %2, not accepted");
            fail(QNetworkReply::UnknownContentError, mask.apply(text.arg(QString::number(status), reason)));
            return;
        }
    }
    bool known = false;
    const qint64 announced = transfer->header(QNetworkRequest::ContentLengthHeader).toLongLong(&known);
    if (known && announced > limit)
        fail(QNetworkReply::UnknownContentError, size_text());
}

void Avrel_tcs_reply::take_data()
{
    if (ended)
        return;
    if (body.size() + transfer->bytesAvailable() > limit) {
        fail(QNetworkReply::UnknownContentError, size_text());
        return;
    }
    body += transfer->readAll();
}

void Avrel_tcs_reply::transfer_finished()
{
    if (ended)
        return;
    check_head();
    if (ended)
        return;
    const QNetworkReply::NetworkError code = transfer->error();
    if (code == QNetworkReply::OperationCanceledError) {
        // Nothing else aborts it: Qt's transfer timeout fired.
        fail(QNetworkReply::TimeoutError, timeout_text());
        return;
    }
    if (code != QNetworkReply::NoError) {
        fail(code, mask.apply(transfer->errorString()));
        return;
    }
    take_data();
    if (!ended)
        succeed();
}

void Avrel_tcs_reply::drop_transfer()
{
    ended = true;
    deadline.stop();
    if (!transfer)
        return;
    disconnect(transfer, nullptr, this, nullptr);
    transfer->abort();
    transfer->deleteLater();
    transfer = nullptr;
}

void Avrel_tcs_reply::succeed()
{
    drop_transfer();
    setFinished(true);
    // From the event loop, as Qt's own replies notify.
    QMetaObject::invokeMethod(
        this,
        [this] {
            emit readyRead();
            emit finished();
        },
        Qt::QueuedConnection);
}

void Avrel_tcs_reply::fail(QNetworkReply::NetworkError code, const QString &text)
{
    if (ended)
        return;
    drop_transfer();
    body.clear();
    setError(code, text);
    setFinished(true);
    // The finish notification is queued before the error one is sent, so
    // that a box opened by the error slot handles it in its own loop.
    QMetaObject::invokeMethod(
        this,
        [this, code] {
            QMetaObject::invokeMethod(this, &QNetworkReply::finished, Qt::QueuedConnection);
            emit errorOccurred(code);
        },
        Qt::QueuedConnection);
}

void Avrel_tcs_reply::abort()
{
    fail(QNetworkReply::OperationCanceledError, tr("Operation canceled"));
}

void Avrel_tcs_reply::close()
{
    drop_transfer();
    QNetworkReply::close();
}

qint64 Avrel_tcs_reply::bytesAvailable() const
{
    return body.size() - read_at + QNetworkReply::bytesAvailable();
}

qint64 Avrel_tcs_reply::readData(char *data, qint64 max_size)
{
    const qint64 count = qMin(max_size, body.size() - read_at);
    if (count <= 0)
        return isFinished() ? -1 : 0;
    std::memcpy(data, body.constData() + read_at, static_cast<size_t>(count));
    read_at += count;
    return count;
}
