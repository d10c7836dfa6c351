// SPDX-License-Identifier: GPL-3.0-or-later
// Quit, and the window manager's close of the last window: both end the
// program, so both ask first while the objects list has unsaved rows.

#include "app/avrel_about.h"
#include "app/avrel_help.h"
#include "app/avrel_night_plan.h"
#include "app/avrel_obj_list.h"
#include "list/avrel_list.h"
#include "sky/avrel_sky.h"

#include <QApplication>
#include <QEvent>

#include <algorithm>

namespace {

// A window whose closing can end the event loop, as Qt counts them.
bool counts_for_quitting(const QWidget *window)
{
    return window->isWindow() && !window->parentWidget() && window->isVisible()
           && window->testAttribute(Qt::WA_QuitOnClose);
}

bool would_end_program(const QWidget *closing)
{
    if (!QGuiApplication::quitOnLastWindowClosed())
        return false;
    const QWidgetList windows = QApplication::topLevelWidgets();
    return std::none_of(windows.begin(), windows.end(), [closing](const QWidget *window) {
        return window != closing && counts_for_quitting(window);
    });
}

} // namespace

void Avrel_Obj_List::on_actionQuit_triggered()
{
    if (!list_window->may_drop_unsaved_rows(this, Avrel_list::Drop_reason::quitting))
        return;
    // The main window first: with the others still open its close does not
    // end the program, and the last one's does.
    const QList<QWidget *> windows{this, about_window, help_window, list_window, sky_window, night_plan_window};
    for (QWidget *window : windows)
        window->close();
}

bool Avrel_Obj_List::eventFilter(QObject *watched, QEvent *event)
{
    // Only the window manager's closes are spontaneous: Quit has asked
    // before its own, and the program's other closes are its own decision.
    if (event->type() == QEvent::Close && event->spontaneous() && watched->isWidgetType()) {
        auto *window = static_cast<QWidget *>(watched);
        if (counts_for_quitting(window) && would_end_program(window)
            && !list_window->may_drop_unsaved_rows(window, Avrel_list::Drop_reason::quitting)) {
            event->ignore();
            return true;
        }
    }
    return QMainWindow::eventFilter(watched, event);
}
