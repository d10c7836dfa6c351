// SPDX-License-Identifier: GPL-3.0-or-later
// What keeps the observer informed before and while the TCS is asked: the
// question before a slew below the horizon and the waiting notice.

#include "app/avrel_obj_list.h"

#include "app/tcs_wait_notice.h"
#include "objects/coordinate_text.h"
#include "objects/sidereal_time.h"
#include "objects/target_altitude.h"
#include "sky/avrel_sky.h"
#include "tcs/command_form.h"
#include "tcs/console.h"
#include "tcs/tcs_box.h"

#include <QDateTime>
#include <QMessageBox>
#include <QStatusBar>

void Avrel_Obj_List::watch_wait(QNetworkReply *reply)
{
    if (!tcs_wait)
        tcs_wait = new Avrel_tcs_wait(statusBar(), this);
    tcs_wait->watch(reply);
}

double Avrel_Obj_List::present_sidereal_seconds() const
{
    return reply_sidereal_clock.isValid() ? advanced_sidereal_time(reply_sidereal_time, reply_sidereal_clock.elapsed())
                                          : sidereal_within_day(clock_sidereal_estimate(QDateTime::currentDateTime()));
}

bool Avrel_Obj_List::slew_target_confirmed()
{
    // A command that would not be sent (one outstanding, a refused form)
    // needs no question; send_command says why.
    if (send_reply)
        return true;
    const Avrel_command_texts texts = form_command_texts();
    if (check_command(QStringLiteral("Slew"), texts).error != Avrel_form_error::none)
        return true;

    const double sidereal = present_sidereal_seconds();
    const Avrel_target_altitude where = target_altitude(ra_from_text(texts.ra.simplified()),
                                                        dec_from_text(texts.dec.simplified()), sidereal);
    const double horizon = sky_window->present_horizon_zenith(where.azimuth);
    if (!below_horizon(where, horizon))
        return true;

    const QString z_text = QString::number(where.zenith_distance, 'f', 1);
    const QString horizon_text = QString::number(horizon, 'f', 1);
    const QString question = tr("Target is below the horizon: Z = %1°, the horizon there is at Z = %2°. Slew anyway?")
                                 .arg(z_text, horizon_text);
    bool go_on = false;
    {
        // No TCS failure box opens over the question.
        const Avrel_tcs_box::Held held;
        go_on = QMessageBox::question(this, tr("Below the horizon"), question, QMessageBox::Yes | QMessageBox::No,
                                      QMessageBox::No)
            == QMessageBox::Yes;
    }
    // The log keeps what the observer chose and the time it was judged at.
    console_err_line(QStringLiteral("Target below the horizon: Z = ") + z_text + QStringLiteral(", horizon Z = ")
                     + horizon_text + QStringLiteral(" at sidereal time ") + ra_to_text(sidereal)
                     + (go_on ? QStringLiteral(", slewing anyway") : QStringLiteral(", not sent")));
    return go_on;
}
