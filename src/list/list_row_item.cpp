// SPDX-License-Identifier: GPL-3.0-or-later
#include "list_row_item.h"

#include <cstring>

Avrel_list_row_item *Avrel_list_row_item::make(const Avrel_lst_row &row)
{
    return new (row.bytes.size()) Avrel_list_row_item(row);
}

Avrel_list_row_item::Avrel_list_row_item(const Avrel_lst_row &row)
    : QListWidgetItem(nullptr, QListWidgetItem::UserType), own_text(row.own_text), size(row.bytes.size()),
      form(row.form)
{
    std::memcpy(reinterpret_cast<char *>(this + 1), row.bytes.constData(), std::size_t(size));
}

QVariant Avrel_list_row_item::data(int role) const
{
    if (role == Qt::DisplayRole || role == Qt::EditRole)
        return lst_row_text(kept(), size, form, own_text);
    return QListWidgetItem::data(role);
}
