// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Helpers shared by the list window tests: a TCS host that never answers
// (so the sky window's horizon request neither succeeds nor fails during a
// test), a receiver that records what it is handed, and a driver for the
// modal dialogs and boxes that the list window opens.

#include "objects/avrel_object.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QFileDialog>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

#include <functional>

// Accepts connections and keeps them open without a reply.
class Silent_tcs_host : public QTcpServer
{
public:
    bool start()
    {
        if (!listen(QHostAddress::LocalHost, 0))
            return false;
        connect(this, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *socket = nextPendingConnection())
                socket->setParent(this);
        });
        qputenv("AVREL_TCS_HOST", QByteArray("127.0.0.1:") + QByteArray::number(serverPort()));
        qputenv("AVREL_TCS_TIMEOUT_MS", "600000");
        return true;
    }
};

class Recording_receiver : public Avrel_object
{
public:
    using Avrel_object::set_object;
    void set_object(const QString &name_text, const QString &ra_value, const QString &dec_value,
                    const QString &epoch_value) override
    {
        ++calls;
        texts = QStringList{name_text, ra_value, dec_value, epoch_value};
    }

    int calls = 0;
    QStringList texts;
};

// Watches for the active modal widget and answers it: a file dialog by the
// given handler, a box by the button 'answer' when it has one (Yes unless
// set), any other box by accepting it, remembering the texts and default
// button of every box.
class Modal_driver : public QObject
{
public:
    using Dialog_handler = std::function<void(QFileDialog *)>;

    explicit Modal_driver(Dialog_handler handler) : on_dialog(std::move(handler))
    {
        connect(&timer, &QTimer::timeout, this, &Modal_driver::poll);
        timer.start(10);
    }

    QMessageBox::StandardButton answer = QMessageBox::Yes;
    int dialogs = 0;
    QStringList box_titles;
    QStringList box_texts;
    QList<QMessageBox::StandardButton> box_defaults;

private:
    void poll()
    {
        QWidget *modal = QApplication::activeModalWidget();
        if (!modal)
            return;
        for (const QPointer<QWidget> &seen : answered)
            if (seen == modal)
                return;
        answered.append(modal);
        if (auto *dialog = qobject_cast<QFileDialog *>(modal)) {
            ++dialogs;
            on_dialog(dialog);
        } else if (auto *box = qobject_cast<QMessageBox *>(modal)) {
            box_titles.append(box->windowTitle());
            box_texts.append(box->text());
            box_defaults.append(box->standardButton(box->defaultButton()));
            if (QAbstractButton *chosen = box->button(answer))
                QMetaObject::invokeMethod(chosen, "click", Qt::QueuedConnection);
            else
                QMetaObject::invokeMethod(box, "accept", Qt::QueuedConnection);
        }
    }

    Dialog_handler on_dialog;
    QTimer timer;
    QList<QPointer<QWidget>> answered;
};

// Types a name into the toolkit's own file dialog and accepts it, as a
// user pressing Save would. The dialog's file list loads in the background
// and may select the preselected file late; a selection in the list wins
// over the typed name, so it is cleared first, as a user's typing does.
inline void type_file_name(QFileDialog *dialog, const QString &name)
{
    QPointer<QFileDialog> guarded(dialog);
    QTimer::singleShot(100, dialog, [guarded, name] {
        if (!guarded)
            return;
        for (QAbstractItemView *view : guarded->findChildren<QAbstractItemView *>())
            if (view->selectionModel())
                view->selectionModel()->clearSelection();
        if (auto *edit = guarded->findChild<QLineEdit *>(QStringLiteral("fileNameEdit")))
            edit->setText(name);
        QMetaObject::invokeMethod(guarded, "accept", Qt::QueuedConnection);
    });
}
