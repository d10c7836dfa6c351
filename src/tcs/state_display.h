// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

// What the state labels and the command buttons show, decided without any
// widget. Colours are SVG colour names.

struct Avrel_label_colors
{
    QString text;
    QString background;
};

// The telescope's motion mode by the prefix of its TelMode text: "Stop...",
// "Slew...", "Mov..." and "Track..."; anything else is other.
enum class Avrel_tel_mode { stop, slew, moving, track, other };
Avrel_tel_mode tel_mode_kind(const QString &mode);

// atcs_connect_lab: "On" when the reply named a user, else "Off".
Avrel_label_colors connect_colors(bool on);
QString connect_text(bool on);
// avrel_tcs_lab by the control system's mode.
Avrel_label_colors tcs_mode_colors(const QString &mode);
// avrel_state_lab by the telescope's motion mode.
Avrel_label_colors tel_mode_colors(const QString &mode);
// Every label after a failed read.
Avrel_label_colors failed_read_colors();

enum class Avrel_button_look {
    enabled, // enabled, "color: black;"
    disabled, // disabled, "color: gray;"
    unchanged,
};

QString button_style(Avrel_button_look look);

struct Avrel_level_buttons
{
    Avrel_button_look send = Avrel_button_look::disabled;
    // Slew and Stop.
    Avrel_button_look slew_stop = Avrel_button_look::disabled;
    Avrel_button_look set_offset = Avrel_button_look::disabled;
};

// The buttons a reported level allows. A level-3 user at the TCS web host
// itself (on_tcs_host and not_local) may not move the telescope.
Avrel_level_buttons level_buttons(int level, bool on_tcs_host, bool not_local);

// The shown level: 1 to 5.
int shown_level(int level);

// Offsets may be applied by a user above level 2 while the telescope
// slews or tracks.
bool offset_button_enabled(int user_level, const QString &tel_mode);

// The telescope moves fast enough for its marker to be extrapolated
// between polls.
bool moves_fast(const QString &tel_mode, double vha, double vdec);
// Horizontal rates (arcseconds per second) that are worth a repaint.
bool horizontal_rates_fast(double azimuth_rate, double zenith_rate);
