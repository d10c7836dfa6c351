// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QCoreApplication>
#include <QString>

class QWidget;

// The warning boxes about the TCS web host, for every window: one at a time
// in the whole program (while one is open, timers keep polling inside it,
// and a box per failure would stack one over the other), each naming the
// host in its text, since a window manager may cut the title.
class Avrel_tcs_box
{
    Q_DECLARE_TR_FUNCTIONS(Avrel_tcs_box)

public:
    enum class Kind { link, horizon };
    enum class Phase {
        // The users list has not answered yet: a horizon failure shows no
        // box, so that the users list's box is the one the observer reads.
        starting,
        running,
        // The users list failed and the windows close: no further box.
        ending
    };

    // Shows a modal warning box over parent unless one is open or the phase
    // forbids it; returns whether it was shown.
    static bool show(QWidget *parent, const QString &host, const QString &title, const QString &text,
                     Kind kind = Kind::link);
    static bool is_open();
    static void set_phase(Phase phase);
    static Phase phase();

    // text as it stands when it names the host already, else "TCS web host
    // HOST: text".
    static QString naming_host(const QString &host, const QString &text);
};
