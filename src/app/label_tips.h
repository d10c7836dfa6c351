// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>

class QLabel;
class QWidget;

// A label of a fixed form may be too narrow for what it shows (a long host
// name, a mode word, a Russian caption). Such a label, when it has no
// tooltip of its own, shows its whole text as its tooltip; one whose text
// fits shows none.
class Avrel_label_tips : public QObject
{
public:
    explicit Avrel_label_tips(QObject *parent = nullptr);

    // Every label under root, now and as they are retexted later.
    void watch_labels(QWidget *root);

    // Whether the label's text is wider than the room it has inside its
    // frame and margin.
    static bool text_cut(const QLabel *label);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
};
