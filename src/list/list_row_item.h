// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "list/lst_decoding.h"
#include "objects/small_blocks.h"

#include <QListWidgetItem>

#include <cstddef>

// A row of the list window. It keeps what it is saved as, in the same
// block of memory as itself, and makes its text from that when asked, so
// that most rows hold their bytes alone: a plain item holds its text
// apart, in a vector of roles, at about twice the size. A row whose text
// is not its bytes' keeps that text in the block too, before the bytes.
class Avrel_list_row_item : public QListWidgetItem
{
public:
    static Avrel_list_row_item *make(const Avrel_lst_row &row);
    ~Avrel_list_row_item() override;
    void operator delete(void *memory) noexcept { small_blocks::release(memory); }

    // The text is the row's; the display and edit roles are never set.
    QVariant data(int role) const override;
    // What saving the row writes, without the line end; valid while the
    // item lives.
    QByteArray bytes() const { return QByteArray::fromRawData(kept(), size); }
    int text_size() const { return lst_row_text_size(kept(), size, form, own_text()); }

    // Every item of the list window is one of these.
    static const Avrel_list_row_item &of(const QListWidgetItem *item)
    {
        return *static_cast<const Avrel_list_row_item *>(item);
    }

private:
    explicit Avrel_list_row_item(const Avrel_lst_row &row);
    static void *operator new(std::size_t item_size, std::size_t extra_size)
    {
        return small_blocks::allocate(item_size + extra_size);
    }
    // Only for a constructor that throws.
    void operator delete(void *memory, std::size_t) noexcept { small_blocks::release(memory); }

    static std::size_t extra_size(const Avrel_lst_row &row);
    bool has_own_text() const { return form == Avrel_lst_text_form::own; }
    QString *own_text_place() { return reinterpret_cast<QString *>(this + 1); }
    const QString &own_text() const;
    // The bytes follow the item, and its own text if it has one.
    const char *kept() const
    {
        return reinterpret_cast<const char *>(this + 1) + (has_own_text() ? sizeof(QString) : 0);
    }
    char *kept_place() { return reinterpret_cast<char *>(this + 1) + (has_own_text() ? sizeof(QString) : 0); }

    // Declared first, so that the compiler may place it in the base's
    // padding.
    int size;
    Avrel_lst_text_form form;
};
