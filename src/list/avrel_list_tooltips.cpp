// SPDX-License-Identifier: GPL-3.0-or-later
// The tooltip of an object row: where the object stands now, against the
// horizon of the telescope's present side.

#include "list/avrel_list.h"

#include "list/avrel_list_form.h"
#include "objects/object_row_tooltip.h"
#include "objects/sidereal_time.h"
#include "objects/target_altitude.h"

#include <QHelpEvent>
#include <QListWidget>
#include <QToolTip>

// Answers hover events over the list with a tooltip worked out at that moment, so it follows the
// current sidereal time. eventFilter() finds the row under the pointer and row_tooltip() places
// its object in the sky; an empty string between the two means there is nothing to show, and any
// tip still on screen is hidden.
QString Avrel_list::row_tooltip(int row) const
{
    const Avrel_object *entry = objects_list->value(row);
    if (!entry || entry->no_coords || sidereal_time < 0.0)
        return QString();
    const Avrel_target_altitude where = target_altitude(entry->ra, entry->dec, sidereal_time);
    // Without a sky window the horizon is taken as flat, 90 degrees from the zenith at every
    // azimuth.
    const double horizon = sky_window ? sky_window->present_horizon_zenith(where.azimuth) : 90.0;
    return object_row_tooltip(where, horizon);
}

bool Avrel_list::eventFilter(QObject *watched, QEvent *event)
{
    QListWidget *rows = form->avrel_obj_lst;
    if (event->type() != QEvent::ToolTip || watched != rows->viewport())
        return QFrame::eventFilter(watched, event);
    auto *help = static_cast<QHelpEvent *>(event);
    const QModelIndex index = rows->indexAt(help->pos());
    const QString text = index.isValid() ? row_tooltip(index.row()) : QString();
    if (text.isEmpty()) {
        QToolTip::hideText();
        event->ignore();
    } else {
        // Given the row's rectangle, Qt drops the tip once the pointer leaves that row.
        QToolTip::showText(help->globalPos(), text, rows->viewport(), rows->visualRect(index));
    }
    return true;
}
