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

    // Longer rows are shown cut: painting a row of a million characters at
    // full width would stall every repaint.
    static constexpr int widest_shown = 4096;

    int widest() const { return widest_row; }
    // Called for every row added; the view lays itself out again after
    // rows are added or removed, and asks for the size then.
    void row_added(const QString &text) { widest_row = qMax(widest_row, qMin(int(text.size()), widest_shown)); }
    void set_widest(int characters) { widest_row = qMin(characters, widest_shown); }

    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

private:
    int widest_row = 0;
};
