// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Helpers of the sky window tests: a loopback HTTP server that answers the
// horizon script with fixed bodies, a closer for modal boxes and a
// receiver of the objects that the list window hands over.

#include "objects/avrel_object.h"

#include <QApplication>
#include <QByteArray>
#include <QHostAddress>
#include <QMessageBox>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

class Horizon_server : public QObject
{
public:
    QByteArray direct_body;
    QByteArray reverse_body;
    QList<QByteArray> queries;
    // Request targets, path and query, as they arrived.
    QList<QByteArray> targets;

    Horizon_server()
    {
        server.listen(QHostAddress::LocalHost, 0);
        connect(&server, &QTcpServer::newConnection, this, &Horizon_server::accept);
    }

    QString host() const { return QStringLiteral("127.0.0.1:%1").arg(server.serverPort()); }

private:
    void accept()
    {
        while (QTcpSocket *socket = server.nextPendingConnection()) {
            connect(socket, &QTcpSocket::readyRead, this, [this, socket] { answer(socket); });
            connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        }
    }

    void answer(QTcpSocket *socket)
    {
        QByteArray &request = pending[socket];
        request += socket->readAll();
        if (!request.contains("\r\n\r\n"))
            return;
        const QByteArray target = request.left(request.indexOf("\r\n")).split(' ').value(1);
        const QByteArray query = target.mid(target.indexOf('?') + 1);
        queries.append(query);
        targets.append(target);
        const QByteArray body = query == "rev" ? reverse_body : direct_body;
        socket->write("HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\nConnection: close\r\nContent-Length: "
                      + QByteArray::number(body.size()) + "\r\n\r\n" + body);
        socket->disconnectFromHost();
        pending.remove(socket);
    }

    QTcpServer server;
    QHash<QTcpSocket *, QByteArray> pending;
};

// Closes every message box shortly after it opens and remembers what it
// said, so no test waits for a person.
class Box_closer : public QObject
{
public:
    struct Seen
    {
        QString title;
        QString text;
        QWidget *parent = nullptr;
        bool modal = false;
    };
    QList<Seen> seen;

    Box_closer()
    {
        timer.setInterval(20);
        connect(&timer, &QTimer::timeout, this, &Box_closer::close_boxes);
        timer.start();
    }

private:
    void close_boxes()
    {
        for (QWidget *widget : QApplication::topLevelWidgets()) {
            QMessageBox *box = qobject_cast<QMessageBox *>(widget);
            if (!box || !box->isVisible())
                continue;
            seen.append({box->windowTitle(), box->text(), box->parentWidget(), box->isModal()});
            box->done(QMessageBox::Ok);
        }
    }

    QTimer timer;
};

// Stands for the main window: remembers the names handed to it.
class Receiver : public Avrel_object
{
public:
    QStringList names;
    using Avrel_object::set_object;
    void set_object(const QString &object_name, const QString &, const QString &, const QString &) override
    {
        names.append(object_name);
    }
};
