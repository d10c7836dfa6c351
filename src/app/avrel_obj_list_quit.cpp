// SPDX-License-Identifier: GPL-3.0-or-later
// Quit, and the window manager's close of the last window: both end the
// program, so both ask first while the objects list has unsaved rows. A
// signal or the session's end stops it without a question, the unsaved rows
// kept in a recovery file.

#include "app/avrel_about.h"
#include "app/avrel_help.h"
#include "app/avrel_night_plan.h"
#include "app/avrel_obj_list.h"
#include "list/avrel_list.h"
#include "list/lst_recovery.h"
#include "list/lst_writer.h"
#include "objects/platform.h"
#include "sky/avrel_sky.h"
#include "tcs/console.h"
#include "tcs/tcs_box.h"

#include <QApplication>
#include <QDateTime>
#include <QDialog>
#include <QDir>
#include <QEvent>
#include <QSessionManager>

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
    return std::none_of(windows.begin(), windows.end(),
                        [closing](const QWidget *window) { return window != closing && counts_for_quitting(window); });
}

// Boxes, questions and file dialogs, without waiting for an answer: each
// one's exec returns, unanswered, once the event loop runs again.
void close_modal_windows()
{
    // Bounded: a window that refuses to close is left.
    for (int i = 0; i < 16; ++i) {
        QWidget *modal = QApplication::activeModalWidget();
        if (!modal)
            return;
        if (auto *dialog = qobject_cast<QDialog *>(modal))
            dialog->reject();
        else
            modal->close();
        if (QApplication::activeModalWidget() == modal)
            return;
    }
}

} // namespace

void Avrel_Obj_List::on_actionQuit_triggered()
{
    if (!list_window->may_drop_unsaved_rows(this, Avrel_list::Drop_reason::quitting))
        return;
    close_every_window();
}

void Avrel_Obj_List::close_every_window()
{
    // The main window first: with the others still open its close does not
    // end the program, and the last one's does.
    const QList<QWidget *> windows{this, about_window, help_window, list_window, sky_window, night_plan_window};
    for (QWidget *window : windows)
        window->close();
}

void Avrel_Obj_List::stop_on_signal(const QString &signal_name)
{
    if (stopping)
        return;
    stopping = true;
    console_err_line(QStringLiteral("Stopping on ") + signal_name);
    // No warning box may open while the windows go.
    Avrel_tcs_box::set_phase(Avrel_tcs_box::Phase::ending);
    close_modal_windows();
    keep_unsaved_rows();
    close_every_window();
}

void Avrel_Obj_List::keep_unsaved_rows()
{
    if (!list_window->has_unsaved_rows())
        return;
    const QString folder = recovery_folder();
    const QString path = QDir(folder).filePath(
        recovery_file_name(QDateTime::currentDateTimeUtc(), QCoreApplication::applicationPid()));
    Lst_write_result written;
    if (make_private_folder(folder))
        written = list_window->write_rows_to(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    else
        written.reason = QStringLiteral("the folder cannot be made");
    const QString shown_path = QDir::toNativeSeparators(path);
    if (written)
        console_err_tcs_line(QStringLiteral("Unsaved objects list kept in ") + shown_path);
    else
        console_err_tcs_line(
            QStringLiteral("Cannot keep the unsaved objects list in %1: %2").arg(shown_path, written.reason));
}

void Avrel_Obj_List::commit_session(QSessionManager &manager)
{
    // Asking for interaction holds up the whole session: only with a reason.
    if (!list_window->has_unsaved_rows())
        return;
    const bool may_ask = manager.allowsInteraction();
    if (!commit_session_data(may_ask))
        manager.cancel();
    if (may_ask)
        manager.release();
}

bool Avrel_Obj_List::commit_session_data(bool may_ask)
{
    if (!list_window->has_unsaved_rows())
        return true;
    if (may_ask)
        return list_window->may_drop_unsaved_rows(this, Avrel_list::Drop_reason::quitting);
    keep_unsaved_rows();
    return true;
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
