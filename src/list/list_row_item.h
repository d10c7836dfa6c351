// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "list/lst_decoding.h"

#include <QListWidgetItem>

#include <cstddef>

// A row of the list window. It keeps what it is saved as, in the same
// block of memory as itself, and makes its text from that when asked, so
// that most rows hold their bytes alone: a plain item holds its text
// apart, in a vector of roles, at about twice the size.
class Avrel_list_row_item : public QListWidgetItem
{
public:
    static Avrel_list_row_item *make(const Avrel_lst_row &row);
    void operator delete(void *memory) { ::operator delete(memory); }

    // The text is the row's; the display and edit roles are never set.
    QVariant data(int role) const override;
    // What saving the row writes, without the line end; valid while the
    // item lives.
    QByteArray bytes() const { return QByteArray::fromRawData(kept(), size); }
    int text_size() const { return lst_row_text_size(kept(), size, form, own_text); }

    // Every item of the list window is one of these.
    static const Avrel_list_row_item &of(const QListWidgetItem *item)
    {
        return *static_cast<const Avrel_list_row_item *>(item);
    }

private:
    explicit Avrel_list_row_item(const Avrel_lst_row &row);
    static void *operator new(std::size_t item_size, int bytes_size)
    {
        return ::operator new(item_size + std::size_t(bytes_size));
    }
    // Only for a constructor that throws.
    void operator delete(void *memory, int) { ::operator delete(memory); }
    // The bytes follow the item.
    const char *kept() const { return reinterpret_cast<const char *>(this + 1); }

    QString own_text;
    int size;
    Avrel_lst_text_form form;
};
