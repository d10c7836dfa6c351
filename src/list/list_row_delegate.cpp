#include "list_row_delegate.h"

#include <QFontMetricsF>
#include <QtMath>

QSize Avrel_list_row_delegate::sizeHint(const QStyleOptionViewItem &option,
                                        const QModelIndex &index) const
{
    const QSize first = QStyledItemDelegate::sizeHint(option, index);
    const QString text = index.data(Qt::DisplayRole).toString();
    // What the style adds around the text (margins, focus frame) stays;
    // only the text's own width becomes that of the widest row.
    const int text_width = option.fontMetrics.horizontalAdvance(text.left(widest_shown));
    // Glyph advances are fractional; a whole-pixel advance times a long
    // row would fall short.
    const qreal advance = QFontMetricsF(option.font).horizontalAdvance(QLatin1Char('0'));
    const int wide = first.width() - text_width + qCeil(widest_row * advance);
    return QSize(qMax(first.width(), wide), first.height());
}
