// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "tcs/tcs_request.h"

#include <QString>

// Validation of the coordinates form for a command, giving the query items
// of the command request or the reason it is refused.

struct Avrel_command_texts
{
    QString user;
    QString password;
    QString name;
    QString ra;
    QString dec;
    QString epoch;
    QString off_ha;
    QString off_dec;
};

enum class Avrel_form_error {
    none,
    empty_password,
    bad_ra,
    bad_dec,
    bad_offsets,
};

struct Avrel_command_check
{
    Avrel_form_error error = Avrel_form_error::none;
    // The simplified text that was refused (right ascension, declination).
    QString refused_text;
    Avrel_request_items items;
};

// command: "Send", "Slew" (any word beginning with "S") or "Corr" (any word
// beginning with "Cor"); "Stop" takes only User and Pass. The fields are
// simplified before they are tested and sent; the offsets go as typed.
Avrel_command_check check_command(const QString &command, const Avrel_command_texts &texts);

// The query items of "Stop", or an empty password error.
Avrel_command_check check_stop(const QString &user, const QString &password);

bool valid_ra_text(const QString &simplified);
bool valid_dec_text(const QString &simplified);
// At least four characters, a number, from 1950 up to (not including) 2099.
bool valid_epoch_text(const QString &simplified);
// Both are numbers and at least one exceeds its threshold.
bool valid_offsets(const QString &off_ha, const QString &off_dec);
