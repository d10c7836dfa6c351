// SPDX-License-Identifier: GPL-3.0-or-later
#include "label_tips.h"

#include <QFontMetrics>
#include <QHelpEvent>
#include <QLabel>
#include <QToolTip>

Avrel_label_tips::Avrel_label_tips(QObject *parent) : QObject(parent) { }

void Avrel_label_tips::watch_labels(QWidget *root)
{
    for (QLabel *label : root->findChildren<QLabel *>())
        label->installEventFilter(this);
}

bool Avrel_label_tips::text_cut(const QLabel *label)
{
    const QString text = label->text();
    if (text.isEmpty() || label->textFormat() == Qt::RichText)
        return false;
    const int margin = label->margin();
    const int room = label->contentsRect().width() - 2 * margin;
    const QFontMetrics metrics(label->font());
    return metrics.size(0, text).width() > room;
}

bool Avrel_label_tips::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::ToolTip)
        return false;
    auto *label = qobject_cast<QLabel *>(watched);
    // A tooltip of its own is shown as usual.
    if (!label || !label->toolTip().isEmpty())
        return false;
    // Asked when the tooltip is due, so that it follows every new text,
    // language and size.
    if (text_cut(label))
        QToolTip::showText(static_cast<QHelpEvent *>(event)->globalPos(), label->text(), label);
    else
        QToolTip::hideText();
    return true;
}
