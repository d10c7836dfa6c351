// SPDX-License-Identifier: GPL-3.0-or-later
// Observer identity: the users list, the chosen user, the password and the
// Set button that starts the state polling.

#include "app/avrel_obj_list.h"

#include "app/avrel_obj_list_form.h"
#include "list/avrel_list.h"
#include "sky/avrel_sky.h"
#include "tcs/console.h"
#include "tcs/console_log.h"
#include "tcs/error_text.h"
#include "tcs/poll_interval.h"
#include "tcs/tcs_box.h"
#include "tcs/tcs_request.h"
#include "tcs/users_reply.h"

#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QPointer>
#include <QTimer>

// The result arrives later through one of the two handlers; users_reply lets them recognise their
// own request.
void Avrel_Obj_List::request_users()
{
    users_reply = send_tcs_request(users_url(*tcs_host), &Avrel_Obj_List::avrel_get_users_finish,
                                   &Avrel_Obj_List::avrel_get_users_error);
}

// Also runs after a failure, since Qt emits finished after errorOccurred; the box then gets no
// entries, but the reply is still released.
void Avrel_Obj_List::avrel_get_users_finish()
{
    QNetworkReply *reply = held_reply(users_reply);
    if (!reply)
        return;

    // Stays at the first row when no name starts with guest; for admin, guest1, guest2, observer
    // it ends as 2.
    int default_index = 0;
    if (reply->error() == QNetworkReply::NoError) {
        int left_out = 0;
        const QList<Avrel_user_entry> users = read_users_reply(reply->readAll(), users_box_limit, &left_out);
        if (left_out > 0)
            console_err_line(QStringLiteral("Avrel users list: %1 more users left out").arg(left_out));
        QStringList entries;
        for (int line = 0; line < users.size(); ++line) {
            entries.append(cut_tcs_text(users.at(line).box_text()));
            console_log->add_user_name(users.at(line).name);
            // The last guest account is the one offered.
            if (users.at(line).name.startsWith(QLatin1String("guest")))
                default_index = line;
        }
        form->avrel_user_cb->addItems(entries);
    }
    // The body has to be read before this, because releasing closes the reply and clears
    // users_reply.
    release_reply(users_reply);
    form->avrel_user_cb->setCurrentIndex(default_index);
    // Only the starting phase moves on, so an ending already begun is not turned back into
    // running.
    if (Avrel_tcs_box::phase() == Avrel_tcs_box::Phase::starting)
        Avrel_tcs_box::set_phase(Avrel_tcs_box::Phase::running);
}

void Avrel_Obj_List::avrel_get_users_error(QNetworkReply::NetworkError code)
{
    QNetworkReply *reply = held_reply(users_reply);
    if (!reply)
        return;

    // The warning box runs an event loop in which the reply may be deleted, so the closure keeps a
    // guarded pointer.
    const QPointer<QNetworkReply> failed(reply);
    // What to set, since the program ends here.
    // Masked and cut by the request already.
    QString reason = reply->errorString();
    // The message puts its own full stop after the reason, so "refused." would otherwise show two.
    if (reason.endsWith(QLatin1Char('.')))
        reason.chop(1);
    // One arg call with three strings fills the places in a single pass, so a %1 inside the error
    // text is not replaced.
    const QString text = tr("Cannot reach the TCS web host %1: %2. Set tcs/host in %3 or AVREL_TCS_HOST to the "
                            "TCS web host (host[:port]) and start again.")
                             .arg(*tcs_host, reason, QDir::toNativeSeparators(tcs_settings.host_file));
    report_tcs_error(
        reply, code, *tcs_host + tr("HTTP error"),
        [this, failed] {
            // The finish handler may have released the reply already; then users_reply no longer
            // matches and only the closing is left to do.
            if (failed && users_reply == failed) {
                users_reply->deleteLater();
                users_reply = nullptr;
            }
            // Without the users list the program does not go on, and no
            // further box comes up while its windows close.
            Avrel_tcs_box::set_phase(Avrel_tcs_box::Phase::ending);
            sky_window->close();
            list_window->close();
            close();
        },
        text);
}

// Picking a user changes only chosen_user; user_name keeps its value until the Set button is
// clicked.
void Avrel_Obj_List::on_avrel_user_cb_currentTextChanged(const QString &arg)
{
    chosen_user = user_from_box_text(arg);
}

void Avrel_Obj_List::on_avrel_passwd_set_btn_clicked()
{
    user_name = chosen_user;
    password = form->avrel_passwd_edt->text().simplified();
    console_log->add_user_name(user_name);
    console_log->add_password(password);
    // A password of fewer than two characters after simplified() is stored but starts no request:
    // "  a " counts as one.
    if (password.size() < 2)
        return;

    user_level = 0;
    level_unshown = true;
    request_state();
    watch_wait(get_reply);
    // The timer is single-shot, so an active one means a poll is already due, and its interval is
    // left alone.
    if (!get_timer->isActive()) {
        get_interval = first_poll_interval;
        // With this false, finish_failed_request does not restart the timer on account of this
        // request.
        timer_poll = false;
        get_timer->start(static_cast<int>(get_interval));
    }
}

void Avrel_Obj_List::on_avrel_show_pass_btn_pressed()
{
    form->avrel_passwd_edt->setEchoMode(QLineEdit::Normal);
}

void Avrel_Obj_List::on_avrel_show_pass_btn_released()
{
    form->avrel_passwd_edt->setEchoMode(QLineEdit::Password);
}
