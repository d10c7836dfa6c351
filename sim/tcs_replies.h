// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "sim_users.h"
#include "telescope_model.h"

#include <QByteArray>

// The bodies of the TCS scripts, as plain functions of the request query and
// the simulated telescope. Every line ends with a newline.

// A state request without any credentials is answered for this account.
constexpr char sim_anonymous_user[] = "guest";
constexpr int sim_anonymous_level = 1;

// Level that each command needs.
constexpr int sim_send_level = 2;
constexpr int sim_slew_level = 3; // also Stop and Corr

// "/tcs/avrel_users_all.cgi": "name description" per account.
QByteArray sim_users_reply(const Avrel_sim_users &users);

// "/tcs/atcs_get.cgi": the twenty state lines, "State=Ok" last; for wrong
// credentials a "Permission denied=..." line and "State=Err".
QByteArray sim_state_reply(const Avrel_telescope_state &state, const Avrel_sim_users &users,
                           const QByteArray &raw_query);
QByteArray sim_state_lines(const Avrel_telescope_state &state, const QByteArray &user, int level);

// "/tcs/atcs_send.cgi": checks the account, its level and the items, then
// commands the model. Stop and Send answer two lines (answer, "State=Ok"),
// Slew three (answer, the slew's length, "State=Ok"), Corr four (answer, the
// motion, the offsets in force, "State=Ok"); a refusal two (why, "State=Err").
// After a stop at the horizon limit the next answer to a known user has
// one more line, the stop's, after its first.
QByteArray sim_command_reply(Avrel_telescope_model *model, const Avrel_sim_users &users, const QByteArray &raw_query);
