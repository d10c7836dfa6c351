// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QStyledItemDelegate>

// The list window's rows use uniform item sizes, so that a list of 100 000
// rows is laid out at once: the view then asks only the first row for its
// size and gives every row that size. This delegate makes that size as wide
// as the widest row, so that long rows can still be scrolled into view.
// Rows are measured by their length in characters, which the monospaced
// font turns into pixels without laying out each text.
class Avrel_list_row_delegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // Longer rows are laid out and painted cut, ending in "…": laying out
    // a row of a million characters stalls every repaint and resize. The
    // row's own text stays whole, for saving and for the form.
    static constexpr int widest_shown = 4096;
    static QString shown_text(const QString &text);
    static int shown_length(int characters) { return characters > widest_shown ? widest_shown + 1 : characters; }

    int widest() const { return widest_row; }
    // Called for every row added; the view lays itself out again after
    // rows are added or removed, and asks for the size then.
    void row_added(const QString &text) { widest_row = qMax(widest_row, shown_length(text.size())); }
    void set_widest(int characters) { widest_row = shown_length(characters); }

    QString displayText(const QVariant &value, const QLocale &locale) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

private:
    int widest_row = 0;
};
