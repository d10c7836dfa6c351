// SPDX-License-Identifier: GPL-3.0-or-later
#include "list_row_delegate.h"

#include <QFontMetricsF>
#include <QtMath>

QString Avrel_list_row_delegate::shown_text(const QString &text)
{
    if (text.size() <= widest_shown)
        return text;
    return text.left(widest_shown) + QChar(0x2026);
}

// Both the size and the painting take the row's text from here.
QString Avrel_list_row_delegate::displayText(const QVariant &value, const QLocale &locale) const
{
    if (value.userType() != QMetaType::QString)
        return QStyledItemDelegate::displayText(value, locale);
    return QStyledItemDelegate::displayText(shown_text(value.toString()), locale);
}

QSize Avrel_list_row_delegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const QSize first = QStyledItemDelegate::sizeHint(option, index);
    const QString text = shown_text(index.data(Qt::DisplayRole).toString());
    // What the style adds around the text (margins, focus frame) stays;
    // only the text's own width becomes that of the widest row.
    const int text_width = option.fontMetrics.horizontalAdvance(text);
    // Glyph advances are fractional; a whole-pixel advance times a long
    // row would fall short.
    const qreal advance = QFontMetricsF(option.font).horizontalAdvance(QLatin1Char('0'));
    const int wide = first.width() - text_width + qCeil(widest_row * advance);
    return QSize(qMax(first.width(), wide), first.height());
}
