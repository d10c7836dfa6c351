// SPDX-License-Identifier: GPL-3.0-or-later
// The main window's telescope link: construction, requests and their
// release, and the common failure report.

#include "app/avrel_obj_list.h"

#include "app/avrel_obj_list_form.h"
#include "tcs/console.h"
#include "tcs/poll_interval.h"
#include "tcs/state_display.h"
#include "tcs/tcs_box.h"
#include "tcs/tcs_reply.h"
#include "tcs/tcs_request.h"
#include "tcs/tcs_settings.h"

#include <QColor>
#include <QLabel>
#include <QPalette>
#include <QPointer>
#include <QStatusBar>
#include <QTimer>

// Asks for the users list, then prepares both timers without starting them. State polling begins
// with the Set button, and the view timer is started by a good read that finds the telescope
// moving fast.
void Avrel_Obj_List::start_tcs_link()
{
    request_users();

    get_timer = new QTimer(this);
    get_timer->setObjectName(QStringLiteral("get_timer"));
    // Single shot, because each reply decides the wait before the next poll; a slow reply thus
    // delays polling instead of letting requests pile up.
    get_timer->setSingleShot(true);
    get_interval = network_failure_interval;
    get_timer->setInterval(static_cast<int>(get_interval));
    timer_poll = false;
    connect(get_timer, &QTimer::timeout, this, &Avrel_Obj_List::avrel_get_timer);

    read_clock.start();

    // Milliseconds: while the telescope moves fast, its marker is moved about twice a second
    // between polls.
    view_interval = 500;
    view_timer = new QTimer(this);
    view_timer->setObjectName(QStringLiteral("view_timer"));
    view_timer->setSingleShot(true);
    view_timer->setInterval(static_cast<int>(view_interval));
    connect(view_timer, &QTimer::timeout, this, &Avrel_Obj_List::avrel_view_timer);
}

QNetworkReply *Avrel_Obj_List::send_tcs_request(const QUrl &url, void (Avrel_Obj_List::*finish)(),
                                                void (Avrel_Obj_List::*error)(QNetworkReply::NetworkError))
{
    QNetworkReply *reply = Avrel_tcs_reply::get(network, url, tcs_settings.timeout_ms);
    connect(reply, &QNetworkReply::finished, this, finish);
    connect(reply, &QNetworkReply::errorOccurred, this, error);
    return reply;
}

// Returns the reply only if the sender is still the one in the member, else null, on which the
// handlers return at once. Without a reply as sender, as in a direct call, the member itself is
// taken.
QNetworkReply *Avrel_Obj_List::held_reply(QNetworkReply *member) const
{
    // Timers fire inside a warning box, so the member may already hold a
    // newer request than the one that sent this notification.
    auto *reply = qobject_cast<QNetworkReply *>(sender());
    if (!reply)
        reply = member;
    return reply && reply == member ? reply : nullptr;
}

// The member must not be null. It is cleared first, so a new request may be stored at once, and
// the signals are cut before close() so that closing cannot call back into the handlers. Deletion
// is deferred because this runs inside the reply's own signal.
void Avrel_Obj_List::release_reply(QNetworkReply *&member)
{
    QNetworkReply *reply = member;
    member = nullptr;
    disconnect(reply, nullptr, this, nullptr);
    reply->close();
    reply->deleteLater();
}

void Avrel_Obj_List::report_tcs_error(QNetworkReply *reply, QNetworkReply::NetworkError code, const QString &title,
                                      const std::function<void()> &after, const QString &box_text)
{
    // Already masked and cut by the request.
    const QString text = reply->errorString();
    console_err_tcs_line(QStringLiteral("Avrel read error %1 ").arg(static_cast<int>(code)) + text);

    QPointer<QNetworkReply> watched(reply);
    Avrel_tcs_box::show(this, *tcs_host, title, box_text.isEmpty() ? text : box_text);

    // A reply that failed delivers its finish notification after the error
    // one, normally from the box's event loop; when it has not come yet
    // (no box, or an aborted transfer), the rest waits for it.
    if (watched && (watched == get_reply || watched == send_reply || watched == users_reply))
        connect(watched.data(), &QNetworkReply::finished, watched.data(), after);
    else
        after();
}

void Avrel_Obj_List::set_label_colors(QLabel *label, const QString &text_name, const QString &background_name)
{
    QPalette palette = label->palette();
    const QColor text = text_name.isEmpty() ? palette.color(QPalette::WindowText) : QColor(text_name);
    const QColor background = background_name.isEmpty() ? palette.color(QPalette::Window) : QColor(background_name);
    // Replacing an equal palette would still repaint the label on every poll.
    if (palette.color(QPalette::WindowText) == text && palette.color(QPalette::Window) == background)
        return;
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        if (!text_name.isEmpty())
            palette.setBrush(group, QPalette::WindowText, QBrush(text, Qt::SolidPattern));
        if (!background_name.isEmpty())
            palette.setBrush(group, QPalette::Window, QBrush(background, Qt::SolidPattern));
    }
    label->setPalette(palette);
}

// Returns true if the member still held the failed reply and was cleared here, false if the finish
// handler had already released it or a newer request has taken its place.
bool Avrel_Obj_List::finish_failed_request(QNetworkReply *&member, const QPointer<QNetworkReply> &failed,
                                           bool timer_ran)
{
    // A timer poll leaves the single-shot timer inactive, so timer_ran is false and timer_poll
    // brings polling back. For a request made while the timer was running, timer_ran does so. With
    // neither, no polling was under way and none is started.
    if (timer_ran || timer_poll)
        get_timer->start(static_cast<int>(network_failure_interval));
    timer_poll = false;
    if (!failed || member != failed)
        return false;
    member->deleteLater();
    member = nullptr;
    return true;
}

void Avrel_Obj_List::show_link_lost(const QString &error_text)
{
    statusBar()->showMessage(error_text);
    state_ok = false;
    reply_sidereal_clock.invalidate();
    show_modes_unknown();
    // Only a failed request turns the connection off; a failed read leaves
    // it as the reply's user line said.
    form->atcs_connect_lab->setText(connect_text(false));
    const Avrel_label_colors colors = failed_read_colors();
    set_label_colors(form->atcs_connect_lab, colors.text, colors.background);
}

void Avrel_Obj_List::show_modes_unknown()
{
    const Avrel_label_colors colors = failed_read_colors();
    tcs_mode = shown_tcs_mode = QStringLiteral("Unknown");
    tel_mode = shown_tel_mode = QStringLiteral("Unknown");
    for (QLabel *label : {form->avrel_tcs_lab, form->avrel_state_lab}) {
        set_label_colors(label, colors.text, colors.background);
        label->setText(QStringLiteral("Unknown"));
    }
}
