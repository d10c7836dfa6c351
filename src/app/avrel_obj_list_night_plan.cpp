// SPDX-License-Identifier: GPL-3.0-or-later
// The night plan window: created hidden, fed with the list, the horizon,
// the flip and the sidereal time the slew question uses.

#include "app/avrel_obj_list.h"

#include "app/avrel_night_plan.h"
#include "objects/sidereal_time.h"

#include <QDateTime>
#include <QPointer>

void Avrel_Obj_List::create_night_plan()
{
    night_plan_window = new Avrel_night_plan(nullptr, objects_list);
    night_plan_window->set_windows(list_window, sky_window);
    // The plan, like the other secondary windows, may outlive this window.
    const QPointer<Avrel_Obj_List> self(this);
    night_plan_window->set_flip_source([self] { return self && self->tel_flip; });
    night_plan_window->set_sidereal_source([self] {
        return self ? self->present_sidereal_seconds() : clock_sidereal_estimate(QDateTime::currentDateTime());
    });
    // Hidden until asked for: it computes its night when first shown.
}

void Avrel_Obj_List::on_actionNight_Plan_triggered()
{
    night_plan_window->setVisible(!night_plan_window->isVisible());
}
