// SPDX-License-Identifier: GPL-3.0-or-later
#include "state_display.h"

#include <algorithm>
#include <cmath>

// Maps the mode texts, level and rates of a reply to colours, button looks and yes/no decisions.
// The functions share no state, so they can be called in any order. Motion texts are sorted in one
// place, tel_mode_kind(), which the colours, the offset button and the fast-motion test all go
// through, so a new prefix there changes all three.
Avrel_label_colors connect_colors(bool on)
{
    if (on)
        return {QStringLiteral("Blue"), QStringLiteral("LightGreen")};
    return {QStringLiteral("Black"), QStringLiteral("Lightgray")};
}

QString connect_text(bool on)
{
    return on ? QStringLiteral("On") : QStringLiteral("Off");
}

Avrel_label_colors tcs_mode_colors(const QString &mode)
{
    if (mode.startsWith(QLatin1String("Simul")))
        return {QStringLiteral("White"), QStringLiteral("Pink")};
    if (mode.startsWith(QLatin1String("Hard")))
        return {QStringLiteral("Blue"), QStringLiteral("Cyan")};
    return {QStringLiteral("Black"), QStringLiteral("Lightgray")};
}

// The prefix match is case-sensitive: "Tracking" is track, but "track" is other, as is an empty
// text.
Avrel_tel_mode tel_mode_kind(const QString &mode)
{
    if (mode.startsWith(QLatin1String("Stop")))
        return Avrel_tel_mode::stop;
    if (mode.startsWith(QLatin1String("Slew")))
        return Avrel_tel_mode::slew;
    if (mode.startsWith(QLatin1String("Mov")))
        return Avrel_tel_mode::moving;
    if (mode.startsWith(QLatin1String("Track")))
        return Avrel_tel_mode::track;
    return Avrel_tel_mode::other;
}

Avrel_label_colors tel_mode_colors(const QString &mode)
{
    switch (tel_mode_kind(mode)) {
    case Avrel_tel_mode::stop: return {QStringLiteral("Blue"), QStringLiteral("Yellow")};
    case Avrel_tel_mode::slew: return {QStringLiteral("White"), QStringLiteral("Blue")};
    case Avrel_tel_mode::moving: return {QStringLiteral("Blue"), QStringLiteral("LightCyan")};
    case Avrel_tel_mode::track: return {QStringLiteral("Blue"), QStringLiteral("LightGreen")};
    case Avrel_tel_mode::other: break;
    }
    // Only other leaves the switch by break and gets these warning colours.
    return {QStringLiteral("Red"), QStringLiteral("Yellow")};
}

Avrel_label_colors failed_read_colors()
{
    return {QStringLiteral("Black"), QStringLiteral("Lightgray")};
}

QString button_style(Avrel_button_look look)
{
    return look == Avrel_button_look::enabled ? QStringLiteral("color: black;") : QStringLiteral("color: gray;");
}

Avrel_level_buttons level_buttons(int level, bool on_tcs_host, bool not_local)
{
    using Look = Avrel_button_look;
    // Also catches 0, which is what an unreadable level reads as.
    if (level <= 1)
        return {Look::disabled, Look::disabled, Look::disabled};
    // Both flags must be set to bring level 3 down to the buttons of level 2; with one of them it
    // falls through to the full set.
    if (level == 2 || (level == 3 && on_tcs_host && not_local))
        return {Look::enabled, Look::disabled, Look::disabled};
    // The offset button depends on the motion mode as well, which is not known here, so it is left
    // to offset_button_enabled().
    return {Look::enabled, Look::enabled, Look::unchanged};
}

int shown_level(int level)
{
    // 0 is shown as 1 and 9 as 5.
    return std::clamp(level, 1, 5);
}

bool offset_button_enabled(int user_level, const QString &tel_mode)
{
    const Avrel_tel_mode kind = tel_mode_kind(tel_mode);
    return user_level > 2 && (kind == Avrel_tel_mode::slew || kind == Avrel_tel_mode::track);
}

bool moves_fast(const QString &tel_mode, double vha, double vdec)
{
    // One rate above its limit is enough, and the sign does not matter. A mode of kind other can
    // still count as fast unless its text contains "Off".
    return tel_mode_kind(tel_mode) != Avrel_tel_mode::stop && !tel_mode.contains(QLatin1String("Off"))
        && (std::fabs(vha) > 1.1 || std::fabs(vdec) > 10.0);
}

bool horizontal_rates_fast(double azimuth_rate, double zenith_rate)
{
    return std::fabs(azimuth_rate) > 16.0 || std::fabs(zenith_rate) > 10.0;
}
