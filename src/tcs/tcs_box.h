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
        // The users list has not answered yet: a horizon failure's box is
        // held until it has, so that the users list's box is the one the
        // observer reads first.
        starting,
        running,
        // The users list failed and the windows close: no further box, and
        // the held ones are dropped.
        ending
    };

    // Shows a modal warning box over parent unless one is open or the phase
    // forbids it; returns whether it was shown. A horizon box while starting
    // is held instead and shown later; the call returns at once.
    static bool show(QWidget *parent, const QString &host, const QString &title, const QString &text,
                     Kind kind = Kind::link);
    static bool is_open();
    static void set_phase(Phase phase);
    static Phase phase();
    // Running, with no box held: for a main window that goes.
    static void reset();
    // Boxes held until the users list has answered.
    static int held_count();

    // Counts another modal window (the below-horizon question) as the open
    // box while it lives.
    class Held
    {
    public:
        Held();
        ~Held();
        Held(const Held &) = delete;
        Held &operator=(const Held &) = delete;

    private:
        bool was_open;
    };

    // text as it stands when it names the host already, else "TCS web host
    // HOST: text".
    static QString naming_host(const QString &host, const QString &text);
};
