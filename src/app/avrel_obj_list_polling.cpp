// SPDX-License-Identifier: GPL-3.0-or-later
// State polling: the get timer, the state reply and its display, and the
// view timer that moves the telescope's marker between polls.

#include "app/avrel_obj_list.h"

#include "app/avrel_obj_list_form.h"
#include "objects/coordinate_text.h"
#include "objects/sidereal_time.h"
#include "sky/avrel_sky.h"
#include "tcs/console.h"
#include "tcs/error_text.h"
#include "tcs/poll_interval.h"
#include "tcs/state_display.h"
#include "tcs/state_reply.h"
#include "tcs/state_step.h"
#include "tcs/tcs_request.h"

#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QStatusBar>
#include <QTimer>

namespace {

// A poll begins in avrel_get_timer, and request_state keeps its one request in get_reply until
// avrel_get_finish or avrel_get_error takes it up. A finished reply becomes a step, which
// apply_state_step stores in the members before show_valid_read or show_failed_read displays them.
// timer_poll marks a request that owes get_timer its next start, and state_ok says whether the
// last reply gave a valid state. After a valid read in fast motion view_timer runs too, and
// avrel_view_timer starts it again as long as marker_step yields a position.
void set_button_look(QPushButton *button, Avrel_button_look look)
{
    if (look == Avrel_button_look::unchanged)
        return;
    button->setEnabled(look == Avrel_button_look::enabled);
    button->setStyleSheet(button_style(look));
}

// Two type parameters, so that the target may differ from the optional's type where an implicit
// conversion exists.
template <typename T, typename U>
void set_if(T &target, const std::optional<U> &value)
{
    if (value)
        target = *value;
}

} // namespace

void Avrel_Obj_List::request_state()
{
    // A request still held in get_reply blocks a second one, so replies cannot overtake each
    // other.
    if (tcs_host->isEmpty() || get_reply)
        return;
    // Cleared for each request, or a user seen in an earlier reply would colour the connect label
    // for this one.
    user_seen = false;
    get_reply = send_tcs_request(state_url(*tcs_host, user_name, password), &Avrel_Obj_List::avrel_get_finish,
                                 &Avrel_Obj_List::avrel_get_error);
}

void Avrel_Obj_List::avrel_get_timer()
{
    // When no request can go out, the one outstanding serves as this poll.
    timer_poll = true;
    request_state();
}

void Avrel_Obj_List::avrel_get_finish()
{
    QNetworkReply *reply = held_reply(get_reply);
    if (!reply)
        return;

    // The display functions compare this with the new result, to write to the console only when
    // reading starts or stops working. state_ok is false from here on, so a failed transfer, which
    // skips the parsing, counts as a failed read.
    const bool previous_ok = state_ok;
    state_ok = false;
    QString error_text = QStringLiteral("State=Err");

    const bool failed = reply->error() != QNetworkReply::NoError;
    if (!failed) {
        const Avrel_state_reply state = read_state_reply(reply->readAll());
        error_text = state.error_text;
        const Avrel_state_step step = state_step(state, {user_name, user_level, level_unshown});
        apply_state_step(step);
        if (state_ok && step.sidereal_time) {
            reply_sidereal_time = *step.sidereal_time;
            reply_sidereal_clock.start();
        } else {
            // An invalid clock makes present_sidereal_seconds estimate from the computer's clock
            // instead of advancing an old reply's time.
            reply_sidereal_clock.invalidate();
        }

        telescope->no_coords = false;
        sky_window->set_state_ok(state_ok);
        sky_window->telescope_changed();
        if (timer_poll) {
            // Must come before show_valid_read, which sets shown_tel_mode to tel_mode: after that
            // a change of mode could no longer be seen here. A request not made for the timer
            // leaves the running schedule alone.
            get_interval = next_poll_interval(get_interval, tel_mode, shown_tel_mode, vha, vdec, state_ok);
            timer_poll = false;
            get_timer->start(static_cast<int>(get_interval));
        }
    }

    release_reply(get_reply);

    const Avrel_label_colors colors = connect_colors(user_seen);
    form->atcs_connect_lab->setText(connect_text(user_seen));
    set_label_colors(form->atcs_connect_lab, colors.text, colors.background);

    if (state_ok)
        show_valid_read(previous_ok);
    else
        show_failed_read(previous_ok, error_text);
}

// Every field the reply carried (the last line of a key wins); what it
// did not carry keeps its last value.
void Avrel_Obj_List::apply_state_step(const Avrel_state_step &step)
{
    set_if(telescope->ra, step.ra);
    set_if(telescope->dec, step.dec);
    set_if(telescope->hour_angle, step.hour_angle);
    // Kept twice: read_azimuth stays as the TCS gave it, while avrel_view_timer moves
    // telescope->azimuth between polls. The zenith distance is treated the same way.
    set_if(read_azimuth, step.azimuth);
    set_if(telescope->azimuth, step.azimuth);
    set_if(read_zenith, step.zenith_distance);
    set_if(telescope->zenith_distance, step.zenith_distance);
    set_if(sidereal_time, step.sidereal_time);
    set_if(vha, step.vha);
    set_if(vdec, step.vdec);
    set_if(off_ha, step.off_ha);
    set_if(off_dec, step.off_dec);
    set_if(name, step.object_name);
    set_if(ra2000_text, step.ra2000_text);
    set_if(dec2000_text, step.dec2000_text);
    set_if(pa_text, step.pa_text);
    set_if(pa, step.pa);
    set_if(tcs_mode, step.tcs_mode);
    set_if(tel_mode, step.tel_mode);
    if (step.tel_flip) {
        tel_flip = *step.tel_flip;
        sky_window->set_tel_flip(tel_flip);
    }
    if (step.user_seen)
        user_seen = true;
    for (const Avrel_level_step &level : step.level_steps)
        apply_level(level);
    state_ok = step.state_ok;
}

// The buttons follow step.level, while the label and user_level take step.shown_level.
// show_valid_read runs later and, when the telescope mode has changed, sets the offset button
// again.
void Avrel_Obj_List::apply_level(const Avrel_level_step &step)
{
    console_out_tcs_line(QStringLiteral("User=") + step.user + QStringLiteral(" Level=") + QString::number(step.level));
    user_level = step.shown_level;
    level_unshown = false;
    // One arg() call, so that a "%2" in the user name stays as it is.
    form->avrel_level_lab->setText(tr("User=%1 Level=%2 ").arg(step.user, QString::number(user_level)));

    const Avrel_level_buttons buttons = level_buttons(step.level, on_tcs_host, not_local);
    set_button_look(form->avrel_send_btn, buttons.send);
    set_button_look(form->avrel_slew_btn, buttons.slew_stop);
    set_button_look(form->avrel_stop_btn, buttons.slew_stop);
    set_button_look(form->avrel_set_offset_btn, buttons.set_offset);
}

void Avrel_Obj_List::show_valid_read(bool previous_ok)
{
    // avrel_view_timer passes the time elapsed since this read to marker_step, so the clock
    // restarts with each valid read.
    read_clock.restart();

    if (tcs_mode != shown_tcs_mode) {
        const Avrel_label_colors colors = tcs_mode_colors(tcs_mode);
        set_label_colors(form->avrel_tcs_lab, colors.text, colors.background);
        form->avrel_tcs_lab->setText(tcs_mode);
        shown_tcs_mode = tcs_mode;
    }

    if (tel_mode != shown_tel_mode) {
        const Avrel_label_colors colors = tel_mode_colors(tel_mode);
        set_label_colors(form->avrel_state_lab, colors.text, colors.background);
        form->avrel_state_lab->setText(tel_mode);
        set_button_look(form->avrel_set_offset_btn,
                        offset_button_enabled(user_level, tel_mode) ? Avrel_button_look::enabled
                                                                    : Avrel_button_look::disabled);
        shown_tel_mode = tel_mode;
    }

    // Filled once per wish, then the flag is dropped so that later polls do not overwrite the
    // object. A failed read leaves the wish standing for the next valid one.
    if (want_object) {
        set_object(name, ra2000_text, dec2000_text, QStringLiteral("2000.0"));
        want_object = false;
    }

    if (want_offsets) {
        // Two decimals for the hour angle offset and one for declination: 3.256 would show as 3.26
        // and as 3.3.
        form->avrel_offha_edt->setText(QString::number(off_ha, 'f', 2));
        form->avrel_offdec_edt->setText(QString::number(off_dec, 'f', 1));
        want_offsets = false;
    }

    // Restarted, so that the next marker step comes a full view_interval after this read.
    if (moves_fast(tel_mode, vha, vdec)) {
        view_timer->stop();
        view_timer->start(static_cast<int>(view_interval));
    }

    if (!previous_ok)
        console_out("Avrel read Ok! \n");
}

void Avrel_Obj_List::show_failed_read(bool previous_ok, const QString &error_text)
{
    // The TCS's own first line: masked as an error text of the request.
    const QString shown_text = masked_error_text(error_text, state_url(*tcs_host, user_name, password));
    statusBar()->showMessage(shown_text);
    // With nothing pending, avrel_show_stat_msg clears the bar after 5 s; a message set in the
    // meantime is shown then instead.
    pending_message.clear();
    QTimer::singleShot(5000, this, &Avrel_Obj_List::avrel_show_stat_msg);

    clock_sidereal_time();
    reply_sidereal_clock.invalidate();
    // Only the first failure after a valid read is logged, so a long outage does not fill the
    // console.
    if (previous_ok) {
        console_out_line(QStringLiteral("stime=") + ra_to_text(sidereal_time));
        console_out_tcs_line(shown_text);
    }

    show_modes_unknown();

    form->avrel_level_lab->setText(tr("User=? Level = ? "));
    user_level = 0;
    level_unshown = true;
    for (QPushButton *button :
         {form->avrel_send_btn, form->avrel_stop_btn, form->avrel_slew_btn, form->avrel_set_offset_btn})
        set_button_look(button, Avrel_button_look::disabled);

    // The timer already runs if avrel_get_finish restarted it for a reply without a valid state;
    // timer_poll is still set if the transfer itself failed. Both cases now wait
    // failed_read_interval. With neither, polling stays stopped.
    if (get_timer->isActive() || timer_poll) {
        get_timer->stop();
        get_timer->start(static_cast<int>(failed_read_interval));
    }
    timer_poll = false;
}

void Avrel_Obj_List::avrel_get_error(QNetworkReply::NetworkError code)
{
    QNetworkReply *reply = held_reply(get_reply);
    if (!reply)
        return;

    show_link_lost(reply->errorString());
    user_seen = false;
    // Read before the stop, since the callback below needs to know whether polling was running.
    const bool timer_ran = get_timer->isActive();
    get_timer->stop();

    // The reply may be deleted before the callback runs; the guarded pointer is then null instead
    // of dangling.
    const QPointer<QNetworkReply> failed(reply);
    report_tcs_error(reply, code, *tcs_host + QStringLiteral("HTTP error"),
                     [this, failed, timer_ran] { finish_failed_request(get_reply, failed, timer_ran); });
}

void Avrel_Obj_List::avrel_view_timer()
{
    const Avrel_marker_step step = marker_step(
        {state_ok, tel_mode, vha, vdec, tel_flip, pa, read_azimuth, read_zenith, read_clock.elapsed()}, *telescope);
    if (step.rates) {
        azimuth_rate = step.rates->azimuth;
        zenith_rate = step.rates->zenith_distance;
    }
    // Without a position the timer is not started again here; the next valid read in fast motion
    // does that.
    if (!step.position)
        return;
    telescope->azimuth = step.position->azimuth;
    telescope->zenith_distance = step.position->zenith_distance;
    sky_window->telescope_changed();
    view_timer->start(static_cast<int>(view_interval));
}

// Shows a pending message for 3 s, then runs again to clear it. A failure at 0 s with a message
// pending from 2 s shows that message at 5 s and clears the bar at 8 s, if no other came.
void Avrel_Obj_List::avrel_show_stat_msg()
{
    if (pending_message.isEmpty()) {
        statusBar()->clearMessage();
        return;
    }
    statusBar()->showMessage(pending_message);
    pending_message.clear();
    QTimer::singleShot(3000, this, &Avrel_Obj_List::avrel_show_stat_msg);
}

// Brings the next poll forward, but only while the timer runs, so stopped polling is not revived.
void Avrel_Obj_List::hasten_polling(int interval)
{
    if (!get_timer->isActive())
        return;
    get_timer->stop();
    get_interval = static_cast<unsigned int>(interval);
    // A reply still outstanding must not restart the timer with an interval of its own when it
    // arrives with a valid state.
    timer_poll = false;
    get_timer->start(interval);
}
