// SPDX-License-Identifier: GPL-3.0-or-later
#include "avrel_help.h"

#include "tcs/console.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QFont>
#include <QPushButton>
#include <QResizeEvent>
#include <QTextBlock>
#include <QTextDocument>

// Shows an HTML manual in a window with two floating buttons, one that hides it and one that
// returns to the manual's beginning. The constructor creates a single document that stays in place
// for the window's life, and show_help_file() replaces its contents. A file that can't be found or
// opened is reported on the console and the earlier text stays. The buttons lie outside any
// layout, so resizeEvent() places them again at each new size.
class Ui_Avrel_help
{
public:
    QPushButton *Close = nullptr;
    QPushButton *Begin = nullptr;

    void setupUi(QTextBrowser *window)
    {
        if (window->objectName().isEmpty())
            window->setObjectName(QStringLiteral("Avrel_help"));
        window->resize(566, 436);
        Close = new QPushButton(window);
        Close->setObjectName(QStringLiteral("Close"));
        Close->setGeometry(QRect(250, 405, 61, 26));
        Begin = new QPushButton(window);
        Begin->setObjectName(QStringLiteral("Begin"));
        Begin->setGeometry(QRect(220, 405, 31, 26));
        QFont begin_font;
        begin_font.setPointSize(17);
        Begin->setFont(begin_font);
        retranslateUi(window);
        // Finds the buttons by their object names and connects them to on_Close_clicked() and
        // on_Begin_clicked(), so both must exist and be named by now.
        QMetaObject::connectSlotsByName(window);
    }

    void retranslateUi(QTextBrowser *window)
    {
        window->setWindowTitle(QCoreApplication::translate("Avrel_help", "Avrel_Obj_List manual"));
        Close->setText(QCoreApplication::translate("Avrel_help", "Close"));
        Begin->setToolTip(QCoreApplication::translate("Avrel_help", "To the beginning"));
        Begin->setText(QCoreApplication::translate("Avrel_help", "^"));
    }
};

Avrel_help::Avrel_help(QWidget *parent) : QTextBrowser(parent), form(new Ui_Avrel_help)
{
    form->setupUi(this);
    // Owned by the window and reused for each manual, so a pointer from manual_page() stays valid
    // across loads.
    manual = new QTextDocument(this);
    setDocument(manual);
}

// Placed where Ui_Avrel_help is complete, as unique_ptr needs to delete it.
Avrel_help::~Avrel_help() = default;

void Avrel_help::retranslate()
{
    form->retranslateUi(this);
}

void Avrel_help::show_help_file(const QString &path)
{
    // Comes before the file checks, so the title and buttons take the current language even when
    // the load fails.
    retranslate();

    QFile file(path);
    if (!file.exists()) {
        console_out_line(QStringLiteral("Can't find ") + console_safe(path) + QStringLiteral("! Does not exist?"));
        return;
    }
    if (!file.open(QIODevice::ReadOnly)) {
        console_out_line(QStringLiteral("Can't read ") + console_safe(path) + QStringLiteral("! Unreadable?"));
        return;
    }
    // Bytes that are not UTF-8 turn into replacement characters; the rest
    // of the manual stays readable. A byte-order mark is dropped.
    const QByteArray bytes = file.readAll();
    // Reached only after a successful open; the early returns above leave the previous manual
    // untouched.
    manual->setHtml(QString::fromUtf8(bytes));
    file.close();
}

void Avrel_help::resizeEvent(QResizeEvent *event)
{
    // The scroll area also forwards its viewport's resizes here; the
    // buttons are placed by the window's own size either way.
    const QSize window_size = size();
    QPushButton *close_button = form->Close;
    QPushButton *begin_button = form->Begin;
    close_button->move((window_size.width() - close_button->width()) / 2,
                       window_size.height() - close_button->height() - 2);
    // Uses the Close button's new x, so it must follow that move. At a width of 566 Close goes to
    // x 252 and this one, 31 wide, to 221.
    begin_button->move(close_button->x() - begin_button->width(), window_size.height() - begin_button->height() - 2);
    QTextBrowser::resizeEvent(event);
}

void Avrel_help::on_Close_clicked()
{
    hide();
}

void Avrel_help::on_Begin_clicked()
{
    // The manual has to define an anchor named "begin" for this button to have an effect.
    go_to_anchor(QStringLiteral("begin"));
}

// Walks the text blocks and the fragments inside them, and scrolls at the first fragment that
// carries the name.
void Avrel_help::go_to_anchor(const QString &name)
{
    // QTextEdit scrolls to the top for an unknown anchor; a manual without
    // it should stay where the reader left it.
    for (QTextBlock block = manual->begin(); block.isValid(); block = block.next()) {
        for (auto fragment = block.begin(); !fragment.atEnd(); ++fragment) {
            if (fragment.fragment().charFormat().anchorNames().contains(name)) {
                scrollToAnchor(name);
                return;
            }
        }
    }
}
