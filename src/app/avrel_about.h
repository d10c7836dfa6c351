// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QTextEdit>

#include <memory>

class QResizeEvent;
class QTextDocument;
class Ui_Avrel_about;

// The About page: a read-only rich-text window with the program icon, a
// short description and the author credit. It is rebuilt (not retranslated
// in place) at every language switch, because the page is one document
// assembled from translated pieces.
class Avrel_about : public QTextEdit
{
    Q_OBJECT

public:
    explicit Avrel_about(QWidget *parent = nullptr);
    ~Avrel_about() override;

    void rebuild_about_text();

    // The page the window shows; null until the first rebuild.
    QTextDocument *about_page() const { return page; }

protected slots:
    void resizeEvent(QResizeEvent *event) override;

private slots:
    void on_Close_clicked();

private:
    std::unique_ptr<Ui_Avrel_about> form;
    QTextDocument *page = nullptr;
};
