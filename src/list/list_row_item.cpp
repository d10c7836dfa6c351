// SPDX-License-Identifier: GPL-3.0-or-later
#include "list_row_item.h"

#include <cstring>
#include <new>

// Builds and destroys list rows whose variable part lies straight behind the item in one
// allocation: a QString first when the form is own, then the raw bytes. make() sizes that tail,
// the constructor fills it in the same order, and data() derives the text from it at each request.
static_assert(sizeof(Avrel_list_row_item) % alignof(QString) == 0, "the own text follows the item, aligned");
static_assert(alignof(Avrel_list_row_item) <= small_blocks::alignment, "small blocks are aligned to 8 bytes");

std::size_t Avrel_list_row_item::extra_size(const Avrel_lst_row &row)
{
    return (row.form == Avrel_lst_text_form::own ? sizeof(QString) : 0) + std::size_t(row.bytes.size());
}

Avrel_list_row_item *Avrel_list_row_item::make(const Avrel_lst_row &row)
{
    return new (extra_size(row)) Avrel_list_row_item(row);
}

Avrel_list_row_item::Avrel_list_row_item(const Avrel_lst_row &row)
    : QListWidgetItem(nullptr, QListWidgetItem::UserType), size(row.bytes.size()), form(row.form)
{
    if (has_own_text())
        new (own_text_place()) QString(row.own_text);
    std::memcpy(kept_place(), row.bytes.constData(), std::size_t(size));
}

Avrel_list_row_item::~Avrel_list_row_item()
{
    // The string was made by placement new, so no member destructor ends it; the form must still
    // be the one it was built with.
    if (has_own_text())
        own_text_place()->~QString();
}

const QString &Avrel_list_row_item::own_text() const
{
    static const QString none;
    return has_own_text() ? *reinterpret_cast<const QString *>(this + 1) : none;
}

QVariant Avrel_list_row_item::data(int role) const
{
    if (role == Qt::DisplayRole || role == Qt::EditRole)
        return lst_row_text(kept(), size, form, own_text());
    return QListWidgetItem::data(role);
}
