// SPDX-License-Identifier: GPL-3.0-or-later
// The main window's objects-list actions: they read the coordinates form
// and hand the work to the list window.

#include "app/avrel_obj_list.h"
#include "app/avrel_obj_list_form.h"
#include "list/avrel_list.h"
#include "list/lst_line.h"

#include <QLineEdit>

void Avrel_Obj_List::on_actionClear_list_triggered()
{
    if (list_window->isHidden())
        list_window->show();
    if (list_window->may_drop_unsaved_rows(list_window, Avrel_list::Drop_reason::clearing))
        list_window->clear_list();
}

void Avrel_Obj_List::on_actionRead_and_Add_list_triggered()
{
    list_window->read_list_file();
    // A stop while the dialog was open has closed the windows for good.
    if (list_window->isHidden() && !stopping)
        list_window->show();
}

void Avrel_Obj_List::on_actionSave_list_triggered()
{
    list_window->save_list_file();
}

void Avrel_Obj_List::on_actionInsert_Object_triggered()
{
    int row = 0;
    if (!objects_list->isEmpty() && list_window->current_row() != -1)
        row = list_window->current_row();
    insert_at_row(row);
}

void Avrel_Obj_List::on_actionAdd_Object_triggered()
{
    insert_at_row(objects_list->size());
}

void Avrel_Obj_List::on_actionRemove_Object_triggered()
{
    if (!objects_list->isEmpty())
        list_window->remove_row(list_window->current_row());
}

void Avrel_Obj_List::on_actionInsert_Comment_triggered()
{
    // With rows but none current, the comment goes to the top, where
    // Insert Object would put an object.
    int row = 0;
    if (!objects_list->isEmpty() && list_window->current_row() != -1)
        row = list_window->current_row();
    list_window->insert_comment(row, form->avrel_obj_edt->text().trimmed());
}

void Avrel_Obj_List::insert_at_row(int row)
{
    // Not ra, dec and name: those are this window's own record's members.
    const QString form_ra = form->avrel_ra_edt->text().simplified();
    const QString form_dec = form->avrel_decl_edt->text().simplified();
    const QString form_epoch = form->avrel_epoch_edt->text().simplified();
    const QString form_name = form->avrel_obj_edt->text().trimmed();
    if (lst_coordinates_accepted(form_ra, form_dec))
        list_window->insert_object(row, form_name, form_ra, form_dec, form_epoch);
    else
        list_window->insert_comment(row, form_name);
}
