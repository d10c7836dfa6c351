// SPDX-License-Identifier: GPL-3.0-or-later
#include "list_row_item.h"

Avrel_list_row_item::Avrel_list_row_item(Avrel_lst_row row)
    : QListWidgetItem(nullptr, QListWidgetItem::UserType), kept(std::move(row))
{
}

QVariant Avrel_list_row_item::data(int role) const
{
    if (role == Qt::DisplayRole || role == Qt::EditRole)
        return kept.text();
    return QListWidgetItem::data(role);
}
