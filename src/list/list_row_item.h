// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "list/lst_decoding.h"

#include <QListWidgetItem>

// A row of the list window. It keeps what it is saved as and makes its
// text from that when asked, so that most rows hold their bytes alone: a
// plain item holds its text apart, in a vector of roles, at about twice
// the size.
class Avrel_list_row_item : public QListWidgetItem
{
public:
    explicit Avrel_list_row_item(Avrel_lst_row row);

    // The text is the row's; the display and edit roles are never set.
    QVariant data(int role) const override;
    const Avrel_lst_row &row() const { return kept; }

    // Every item of the list window is one of these.
    static const Avrel_list_row_item &of(const QListWidgetItem *item)
    {
        return *static_cast<const Avrel_list_row_item *>(item);
    }

private:
    Avrel_lst_row kept;
};
