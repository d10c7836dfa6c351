// SPDX-License-Identifier: GPL-3.0-or-later
// Telescope commands: the coordinates form's buttons, the command request
// and the TCS's answer.

#include "app/avrel_obj_list.h"

#include "app/avrel_obj_list_form.h"
#include "tcs/command_form.h"
#include "tcs/command_reply.h"
#include "tcs/console.h"
#include "tcs/error_text.h"
#include "tcs/poll_interval.h"
#include "tcs/tcs_request.h"

#include <QLineEdit>
#include <QPointer>
#include <QStatusBar>
#include <QTimer>

// Turns presses on the coordinates form into requests to the TCS and handles what comes back.
// Send, Slew and the offsets' Set go through send_command and Stop through send_stop; both end in
// send_checked_command, which either refuses with a message or keeps the new reply in send_reply.
// That member also serves as the lock: while it is set no further command goes out, and a Stop is
// remembered in stop_queued. The finish and error slots let the reply go and then send the
// remembered Stop. The two Get buttons raise a flag and ask for the state instead.
void Avrel_Obj_List::on_avrel_send_btn_clicked()
{
    if (tcs_host->isEmpty())
        return;
    send_command(QStringLiteral("Send"));
    hasten_polling(static_cast<int>(command_poll_interval));
}

void Avrel_Obj_List::on_avrel_slew_btn_clicked()
{
    if (tcs_host->isEmpty())
        return;
    // A No sends nothing; the polling is hastened whether or not the
    // command was sent.
    if (slew_target_confirmed())
        send_command(QStringLiteral("Slew"));
    hasten_polling(static_cast<int>(command_poll_interval));
}

void Avrel_Obj_List::on_avrel_set_offset_btn_clicked()
{
    if (tcs_host->isEmpty())
        return;
    send_command(QStringLiteral("Corr"));
    hasten_polling(static_cast<int>(command_poll_interval));
}

void Avrel_Obj_List::on_avrel_stop_btn_clicked()
{
    if (tcs_host->isEmpty())
        return;
    send_stop();
    hasten_polling(static_cast<int>(command_poll_interval));
}

void Avrel_Obj_List::on_avrel_get_btn_clicked()
{
    // Raised before the request, so the flag already stands when the reply is handled.
    want_object = true;
    request_state();
}

void Avrel_Obj_List::on_avrel_get_offset_btn_clicked()
{
    want_offsets = true;
    request_state();
}

void Avrel_Obj_List::on_avrel_clear_btn_clicked()
{
    form->avrel_obj_edt->clear();
    form->avrel_ra_edt->clear();
    form->avrel_decl_edt->clear();
    form->avrel_epoch_edt->clear();
    // Offsets go back to 0.0, the value setupUi starts them with, while the other fields become
    // empty.
    form->avrel_offha_edt->setText(QStringLiteral("0.0"));
    form->avrel_offdec_edt->setText(QStringLiteral("0.0"));
}

void Avrel_Obj_List::send_stop()
{
    // Aborting the outstanding command instead would leave two requests
    // in flight, which may reach the TCS in either order.
    if (send_reply) {
        // A flag and not a count: three presses during one outstanding command still give one
        // Stop.
        stop_queued = true;
        statusBar()->showMessage(tr("Stop will be sent when the TCS has answered the previous command"));
        return;
    }
    send_checked_command(check_stop(user_name, password));
}

void Avrel_Obj_List::send_command(const QString &command)
{
    // Unlike Stop, these commands are not remembered: a press during an outstanding command is
    // dropped.
    if (send_reply)
        return;
    send_checked_command(check_command(command, form_command_texts()));
}

// Needs send_reply to be null, which send_stop and send_command test first; the assignment below
// would otherwise lose a reply still in flight.
void Avrel_Obj_List::send_checked_command(const Avrel_command_check &check)
{
    if (check.error != Avrel_form_error::none) {
        refuse_command(check.error, check.refused_text);
        return;
    }
    send_reply = send_tcs_request(command_url(*tcs_host, check.items), &Avrel_Obj_List::avrel_send_finish,
                                  &Avrel_Obj_List::avrel_send_error);
    watch_wait(send_reply);
}

Avrel_command_texts Avrel_Obj_List::form_command_texts() const
{
    Avrel_command_texts texts;
    // The identity is the stored one, not what the user and password fields show at this moment.
    texts.user = user_name;
    texts.password = password;
    texts.name = form->avrel_obj_edt->text();
    texts.ra = form->avrel_ra_edt->text();
    texts.dec = form->avrel_decl_edt->text();
    texts.epoch = form->avrel_epoch_edt->text();
    texts.off_ha = form->avrel_offha_edt->text();
    texts.off_dec = form->avrel_offdec_edt->text();
    return texts;
}

void Avrel_Obj_List::refuse_command(Avrel_form_error error, const QString &refused_text)
{
    switch (error) {
    case Avrel_form_error::empty_password:
        statusBar()->showMessage(tr("Empty Avrel password!"));
        console_err_line(QStringLiteral("Empty Avrel password!"));
        break;
    case Avrel_form_error::bad_ra:
        statusBar()->showMessage(tr("Wrong or Empty R.A.!"));
        // The text may come from the TCS (Get) or from a list row.
        console_err(QByteArrayLiteral("Wrong or Empty R.A. <") + console_text(refused_text) + ">\n");
        break;
    case Avrel_form_error::bad_dec:
        statusBar()->showMessage(tr("Wrong or Empty Decl."));
        console_err(QByteArrayLiteral("Wrong or Empty Decl. <") + console_text(refused_text) + ">\n");
        break;
    case Avrel_form_error::bad_offsets:
        statusBar()->showMessage(tr("Wrong or Empty Offsets"));
        console_err_line(QStringLiteral("Wrong or Empty Offsets"));
        break;
    case Avrel_form_error::none: break;
    }
}

void Avrel_Obj_List::avrel_send_finish()
{
    QNetworkReply *reply = held_reply(send_reply);
    if (!reply)
        return;

    // The body of a failed reply is not read; a default step takes its place, and the clean-up
    // below runs in both cases.
    const Avrel_command_step step = reply->error() == QNetworkReply::NoError
        ? command_step(read_command_reply(reply->readAll()), Avrel_text_mask(reply->url()))
        : Avrel_command_step();
    if (step.status_text) {
        statusBar()->showMessage(*step.status_text);
        for (const QString &line : step.out_lines)
            console_out_tcs_line(line);
        if (step.pending_message)
            pending_message = *step.pending_message;
        if (step.state_ok)
            state_ok = *step.state_ok;
        if (step.err_line)
            console_err_line(*step.err_line);
        QTimer::singleShot(5000, this, &Avrel_Obj_List::avrel_show_stat_msg);
    }

    // This order is needed: send_queued_stop does nothing while send_reply is set.
    release_reply(send_reply);
    send_queued_stop();
}

void Avrel_Obj_List::avrel_send_error(QNetworkReply::NetworkError code)
{
    QNetworkReply *reply = held_reply(send_reply);
    if (!reply)
        return;

    show_link_lost(reply->errorString());
    // Read before stop(), after which isActive() is false and the polling would not be resumed.
    const bool timer_ran = get_timer->isActive();
    get_timer->stop();

    // The lambda runs after the box is closed, when the reply may be deleted; QPointer is null by
    // then, where a plain pointer would dangle.
    const QPointer<QNetworkReply> failed(reply);
    report_tcs_error(reply, code, *tcs_host + QStringLiteral("HTTP error"), [this, failed, timer_ran] {
        if (finish_failed_request(send_reply, failed, timer_ran))
            send_queued_stop();
    });
}

void Avrel_Obj_List::send_queued_stop()
{
    if (!stop_queued || send_reply)
        return;
    // Cleared first, so one queued Stop is sent once. It is checked with the user and password of
    // now, not those of the press.
    stop_queued = false;
    send_stop();
}
