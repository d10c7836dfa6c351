// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Helpers of the telescope-link window tests: a closer for modal boxes and
// a one-answer HTTP server for replies the simulator never gives.

#include "common/console_capture.h"

#include <QApplication>
#include <QByteArray>
#include <QList>
#include <QMessageBox>
#include <QObject>
#include <QPushButton>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryFile>
#include <QTimer>
#include <QtTest>

#include "common/console_capture.h"

// Closes every message box shortly after it opens and remembers what it
// said. While held, boxes stay open (to test what happens meanwhile).
class Box_closer : public QObject
{
public:
    struct Seen
    {
        QString title;
        QString text;
    };

    Box_closer()
    {
        // Boxes are found by polling. The timer also fires inside the nested event loop that a
        // box's exec() runs, so a test blocked in a modal call is released after about 20 ms.
        timer.setInterval(20);
        connect(&timer, &QTimer::timeout, this, &Box_closer::look);
        timer.start();
    }

    QList<Seen> seen;
    // Holds back only the clicks: look() goes on recording and counting. Once it is cleared, the
    // next tick closes whatever is still open.
    bool hold = false;
    // Highest count of visible boxes found at a tick. A box that opens and closes between two
    // ticks is missed.
    int most_open = 0;

    // Counts at the moment of the call, without waiting for a tick, and takes in boxes already
    // recorded in seen.
    int open_now() const
    {
        int open = 0;
        for (QWidget *widget : QApplication::topLevelWidgets()) {
            if (qobject_cast<QMessageBox *>(widget) && widget->isVisible())
                ++open;
        }
        return open;
    }

private:
    // The order matters: record the new boxes, measure how many are open, then click. A click
    // closes its box, so measuring last would make most_open too low.
    void look()
    {
        for (QWidget *widget : QApplication::topLevelWidgets()) {
            auto *box = qobject_cast<QMessageBox *>(widget);
            // The mark is kept on the box itself, so one held open over many ticks is entered in
            // seen once.
            if (!box || !box->isVisible() || box->property("avrel_seen").toBool())
                continue;
            box->setProperty("avrel_seen", true);
            seen.append({box->windowTitle(), box->text()});
        }
        most_open = qMax(most_open, open_now());
        if (hold)
            return;
        for (QWidget *widget : QApplication::topLevelWidgets()) {
            auto *box = qobject_cast<QMessageBox *>(widget);
            // A box without an Ok button is recorded but stays open. click() goes through the
            // button, so the box ends as it would after a real press.
            if (box && box->isVisible() && box->button(QMessageBox::Ok))
                box->button(QMessageBox::Ok)->click();
        }
    }

    QTimer timer;
};

// Answers every request on 127.0.0.1 with the same body, and keeps the
// request lines.
class Fixed_reply_server : public QObject
{
public:
    // The body is read when a request is answered, so a test may change it between requests. Port
    // 0 lets the system pick a free port, which host() then reports.
    explicit Fixed_reply_server(const QByteArray &reply_body) : body(reply_body)
    {
        connect(&server, &QTcpServer::newConnection, this, &Fixed_reply_server::answer);
        server.listen(QHostAddress::LocalHost, 0);
    }

    QString host() const { return QStringLiteral("127.0.0.1:%1").arg(server.serverPort()); }

    QByteArray body;
    QList<QByteArray> request_lines;

private:
    void answer()
    {
        while (QTcpSocket *socket = server.nextPendingConnection()) {
            // The socket is the context object, so the handler is dropped together with it.
            connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
                // A request may arrive in pieces. They are joined here until the blank line that
                // ends the headers; a request body is not waited for.
                buffer[socket] += socket->readAll();
                if (!buffer[socket].contains("\r\n\r\n"))
                    return;
                // Kept without its line end, as in "GET /path HTTP/1.1".
                request_lines.append(buffer[socket].left(buffer[socket].indexOf("\r\n")));
                socket->write("HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\nConnection: close\r\n"
                              "Content-Length: "
                              + QByteArray::number(body.size()) + "\r\n\r\n" + body);
                // Qt sends the bytes still queued before it closes, so the reply is not cut short.
                socket->disconnectFromHost();
            });
            connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        }
    }

    QTcpServer server;
    QHash<QTcpSocket *, QByteArray> buffer;
};
