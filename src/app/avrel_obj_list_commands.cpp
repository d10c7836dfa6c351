// SPDX-License-Identifier: GPL-3.0-or-later
// Telescope commands: the coordinates form's buttons, the command request
// and the TCS's answer.

#include "app/avrel_obj_list.h"

#include "app/avrel_obj_list_form.h"
#include "tcs/console.h"
#include "tcs/command_form.h"
#include "tcs/command_reply.h"
#include "tcs/error_text.h"
#include "tcs/poll_interval.h"
#include "tcs/tcs_request.h"

#include <QLineEdit>
#include <QPointer>
#include <QStatusBar>
#include <QTimer>

// Turns the coordinates form's buttons into TCS requests and handles what comes back. Send, Slew
// and Corr collect the form's texts, have them checked and post one request, whose reply is held
// in send_reply until the finish or error handler is done with it. At most one command is
// outstanding: while send_reply is set a new command is dropped, but a Stop is remembered and sent
// once the reply is released. The two Get buttons only raise a flag and ask for the state.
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
    // A No sends nothing and hastens nothing.
    if (!slew_target_confirmed())
        return;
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
    want_object = true;
    request_state();
}

void Avrel_Obj_List::on_avrel_get_offset_btn_clicked()
{
    want_offsets = true;
    request_state();
}

// Only the form changes, nothing is sent. The offsets go back to their starting 0.0, while the
// other four fields end up empty rather than at the start texts that setupUi gives them.
void Avrel_Obj_List::on_avrel_clear_btn_clicked()
{
    form->avrel_obj_edt->clear();
    form->avrel_ra_edt->clear();
    form->avrel_decl_edt->clear();
    form->avrel_epoch_edt->clear();
    form->avrel_offha_edt->setText(QStringLiteral("0.0"));
    form->avrel_offdec_edt->setText(QStringLiteral("0.0"));
}

void Avrel_Obj_List::send_stop()
{
    // Aborting the outstanding command instead would leave two requests
    // in flight, which may reach the TCS in either order.
    if (send_reply) {
        // This is a flag and not a counter, so several presses during one outstanding command end
        // in a single Stop.
        stop_queued = true;
        statusBar()->showMessage(tr("Stop will be sent when the TCS has answered the previous command"));
        return;
    }
    send_checked_command(check_stop(user_name, password));
}

void Avrel_Obj_List::send_command(const QString &command)
{
    // Unlike a Stop, a command pressed during an outstanding one is dropped without a message and
    // is not repeated later.
    if (send_reply)
        return;
    send_checked_command(check_command(command, form_command_texts()));
}

void Avrel_Obj_List::send_checked_command(const Avrel_command_check &check)
{
    // A refused form never reaches the network and leaves send_reply unset, so the next press is
    // free to send.
    if (check.error != Avrel_form_error::none) {
        refuse_command(static_cast<int>(check.error), check.refused_text);
        return;
    }
    send_reply = send_tcs_request(command_url(*tcs_host, check.items), &Avrel_Obj_List::avrel_send_finish,
                                  &Avrel_Obj_List::avrel_send_error);
    watch_wait(send_reply);
}

Avrel_command_texts Avrel_Obj_List::form_command_texts() const
{
    Avrel_command_texts texts;
    // User and password come from the stored members, not from the form's own user and password
    // fields.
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

void Avrel_Obj_List::refuse_command(int error, const QString &refused_text)
{
    switch (static_cast<Avrel_form_error>(error)) {
    case Avrel_form_error::empty_password:
        statusBar()->showMessage(tr("Empty Avrel password!"));
        console_err_line(QStringLiteral("Empty Avrel password!"));
        break;
    case Avrel_form_error::bad_ra:
        statusBar()->showMessage(tr("Wrong or Empty R.A.!"));
        console_err_line(QStringLiteral("Wrong or Empty R.A. <") + refused_text + QLatin1Char('>'));
        break;
    case Avrel_form_error::bad_dec:
        statusBar()->showMessage(tr("Wrong or Empty Decl."));
        console_err_line(QStringLiteral("Wrong or Empty Decl. <") + refused_text + QLatin1Char('>'));
        break;
    case Avrel_form_error::bad_offsets:
        statusBar()->showMessage(tr("Wrong or Empty Offsets"));
        console_err_line(QStringLiteral("Wrong or Empty Offsets"));
        break;
    case Avrel_form_error::none:
        break;
    }
}

void Avrel_Obj_List::avrel_send_finish()
{
    QNetworkReply *reply = held_reply(send_reply);
    if (!reply)
        return;

    // A failed reply yields an empty answer, which skips the display below but still reaches the
    // release at the end.
    const Avrel_command_reply answer = reply->error() == QNetworkReply::NoError
                                           ? read_command_reply(reply->readAll())
                                           : Avrel_command_reply();
    if (!answer.empty()) {
        // The TCS's lines are shown and written masked and cut, as its
        // error texts.
        const Avrel_text_mask mask(reply->url());
        const QString first = mask.apply(answer.lines.at(0));
        statusBar()->showMessage(first);
        console_out_tcs_line(first);

        if (answer.lines.size() > 1) {
            const QString &second = answer.lines.at(1);
            // The second line waits here for the timer below. If it is a state line it sets
            // state_ok instead and is not kept for display.
            pending_message = mask.apply(second);
            console_out_tcs_line(pending_message);
            if (is_state_line(second)) {
                state_ok = command_accepted(second);
                pending_message.clear();
            }
        } else {
            pending_message.clear();
        }

        QTimer::singleShot(5000, this, &Avrel_Obj_List::avrel_show_stat_msg);
        // The first two lines are handled above, so this starts at 2. With several state lines the
        // last one decides state_ok, and a verdict from the left out lines overrides them all.
        for (int i = 2; i < answer.lines.size(); ++i) {
            console_out_tcs_line(mask.apply(answer.lines.at(i)));
            if (is_state_line(answer.lines.at(i)))
                state_ok = command_accepted(answer.lines.at(i));
        }
        if (answer.left_out_verdict)
            state_ok = *answer.left_out_verdict;
        if (answer.left_out > 0)
            console_err_line(QStringLiteral("Avrel command reply: %1 more lines not written").arg(answer.left_out));
    }

    // The release must come first, because send_queued_stop does nothing while send_reply is set.
    release_reply(send_reply);
    send_queued_stop();
}

void Avrel_Obj_List::avrel_send_error(QNetworkReply::NetworkError code)
{
    QNetworkReply *reply = held_reply(send_reply);
    if (!reply)
        return;

    show_link_lost(reply->errorString());
    // Read before stop(), after which isActive() would be false whatever the timer did before.
    const bool timer_ran = get_timer->isActive();
    get_timer->stop();

    // The callback may run after the reply has been deleted; the QPointer is then null instead of
    // dangling.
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
    // send_reply is known to be null here, so send_stop goes straight to sending and cannot queue
    // itself again.
    stop_queued = false;
    send_stop();
}
