// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

// The state reply of the TCS, read into plain values. Lines are matched in
// reply order; each line feeds at most one key, the first of the key list
// whose text the line begins with. The order of the list matters: "RA="
// before "ra2000", "HA=" before "A=", and the keys without '=' ("Stime",
// "PA", "State", ...) match any line that begins with those letters.

enum class Avrel_state_key {
    user,
    level,
    stime,
    ra,
    dec,
    ha,
    azimuth,
    zenith,
    vha,
    vdec,
    off_ha,
    off_dec,
    obj_name,
    ra2000,
    dec2000,
    pa,
    tcs_mode,
    tel_flip,
    tel_mode,
    state,
};

struct Avrel_state_entry
{
    Avrel_state_key key = Avrel_state_key::user;
    // Everything after the line's first '=' (empty without one).
    QString value;
    // The value as a C-locale number; not a finite number reads as 0.
    double number = 0.0;
    // The value was a finite number (beyond 2^53 counts as none).
    bool finite = false;
    // The value as a base-10 integer; anything else reads as 0 ("Level").
    int integer = 0;
};

struct Avrel_state_reply
{
    // In reply order; a key may occur more than once.
    QList<Avrel_state_entry> entries;
    // The first line, or the last line beginning with "Permiss", with each
    // '=' turned into a blank; "State=Err" for an empty body.
    QString error_text = QStringLiteral("State=Err");

    bool has(Avrel_state_key key) const;
    // The last entry of the key; a default entry when there is none.
    Avrel_state_entry last(Avrel_state_key key) const;
    // A "State" line with the value "Ok" came last of the State lines,
    // wherever it stood.
    bool valid() const;
    // Set by the reader from every State line, also those past the entry
    // limit, which are not entries.
    bool last_state_ok = false;
};

// A state reply names each of its twenty keys once; the key lines past
// this many are not read as entries, so that a hostile megabyte of
// "Level=1" lines costs neither the event loop nor a console line each.
// Only their State lines still count for valid().
constexpr int state_reply_entry_limit = 1000;

Avrel_state_reply read_state_reply(const QByteArray &body);

// Local sidereal time in seconds, in [0, 86400), from the TCS's value in
// hours: whole hours reduced modulo 24, fraction kept, a negative time
// brought into the day. Computed in doubles, so a huge value never reaches
// an integer conversion.
double stime_seconds(double hours);
