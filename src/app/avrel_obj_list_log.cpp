// SPDX-License-Identifier: GPL-3.0-or-later
// The TCS log: the daily file and the log window, fed by the console.

#include "app/avrel_obj_list.h"

#include "app/avrel_tcs_log.h"
#include "tcs/console.h"
#include "tcs/console_log.h"

void Avrel_Obj_List::open_tcs_log()
{
    log_window = new Avrel_tcs_log;
    console_log = std::make_unique<Avrel_console_log>(tcs_log_folder());
    console_log->set_sink([this](const QString &line, Avrel_console_stream) { log_window->append_line(line); });
    // Known before any line is written: the start-up identity.
    console_log->add_user_name(QStringLiteral("guest"));
    console_log->add_password(tcs_settings.guest_password);
    console_log->start();
    console_catch_qt_messages();
}

void Avrel_Obj_List::close_tcs_log()
{
    console_log.reset();
    // Like the other secondary windows it has no parent; whoever tidies up
    // the top-level windows first (a test) may delete it before the event
    // loop does.
    log_window->deleteLater();
    log_window = nullptr;
}

void Avrel_Obj_List::on_actionTcs_Log_triggered()
{
    log_window->setVisible(!log_window->isVisible());
}
