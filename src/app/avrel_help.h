// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QTextBrowser>

#include <memory>

class QResizeEvent;
class QTextDocument;
class Ui_Avrel_help;

// The manual window. The manual is read as UTF-8 text and handed to the
// document as HTML; it is deliberately not made the browser's source, so
// a missing file never blanks what is shown.
class Avrel_help : public QTextBrowser
{
    Q_OBJECT

public:
    explicit Avrel_help(QWidget *parent = nullptr);
    ~Avrel_help() override;

    void show_help_file(const QString &path);
    // Scrolls to the named anchor of the manual; without it nothing moves.
    void go_to_anchor(const QString &name);

    // The document every loaded manual is written into.
    QTextDocument *manual_page() const { return manual; }

protected slots:
    void resizeEvent(QResizeEvent *event) override;

private slots:
    void on_Close_clicked();
    void on_Begin_clicked();

private:
    void retranslate();

    std::unique_ptr<Ui_Avrel_help> form;
    QTextDocument *manual = nullptr;
};
