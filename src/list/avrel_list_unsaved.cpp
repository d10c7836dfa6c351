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
    const QMessageBox::StandardButton answer =
        QMessageBox::question(box_parent, tr("Unsaved objects list"), question,
                              QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel,
                              QMessageBox::Cancel);
    if (answer == QMessageBox::Discard)
        return true;
    if (answer != QMessageBox::Save)
        return false;
    // A cancelled or failed save keeps the rows unsaved, and so the list.
    save_list_file();
    return !has_unsaved_rows();
}

Lst_write_result Avrel_list::write_rows_copy(const QString &file_name, QFileDevice::Permissions permissions) const
{
    QListWidget *rows_widget = form->avrel_obj_lst;
    QStringList rows;
    rows.reserve(rows_widget->count());
    for (int i = 0; i < rows_widget->count(); ++i)
        rows.append(rows_widget->item(i)->text());
    return write_lst_rows(file_name, rows, &row_bytes, permissions);
}
