// SPDX-License-Identifier: GPL-3.0-or-later
// What the list window knows of its unsaved rows: the flag, the window's
// title, the question before the rows are dropped, and the copy kept when
// the program is made to stop.

#include "list/avrel_list.h"
#include "list/avrel_list_form.h"
#include "list/lst_writer.h"

#include <QFileInfo>
#include <QListWidget>
#include <QMessageBox>

bool Avrel_list::has_unsaved_rows() const
{
    return unsaved && !objects_list->isEmpty();
}

void Avrel_list::set_unsaved(bool edited)
{
    unsaved = edited;
    update_title();
}

void Avrel_list::update_title()
{
    QString title = tr("Avrel List");
    if (!last_file.isEmpty())
        title += QStringLiteral(" - ") + QFileInfo(last_file).fileName();
    if (has_unsaved_rows())
        title += QLatin1Char('*');
    setWindowTitle(title);
}

bool Avrel_list::may_drop_unsaved_rows(QWidget *box_parent, Drop_reason reason)
{
    if (!has_unsaved_rows())
        return true;
    const QString question = reason == Drop_reason::quitting
        ? tr("The objects list has unsaved rows. Save them before quitting?")
        : tr("The objects list has unsaved rows. Save them before clearing the list?");
    const QMessageBox::StandardButton answer = QMessageBox::question(
        box_parent, tr("Unsaved objects list"), question,
        QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel, QMessageBox::Cancel);
    if (answer == QMessageBox::Discard)
        return true;
    // No save while a read or a save runs: the rows stay, unsaved.
    if (answer != QMessageBox::Save || !may_change())
        return false;
    // Saved at once, not in pieces: the rows go right after. A cancelled
    // or failed save keeps the rows unsaved, and so the list.
    const QString file_name = ask_save_file_name();
    if (file_name.isNull() || !may_change())
        return false;
    write_list_file(file_name);
    return !has_unsaved_rows();
}
