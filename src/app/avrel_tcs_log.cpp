// SPDX-License-Identifier: GPL-3.0-or-later
#include "avrel_tcs_log.h"

#include <QCoreApplication>
#include <QFont>

class Ui_Avrel_tcs_log
{
public:
    void setupUi(QPlainTextEdit *window)
    {
        if (window->objectName().isEmpty())
            window->setObjectName(QStringLiteral("Avrel_tcs_log"));
        window->resize(640, 320);
        window->setReadOnly(true);
        window->setMaximumBlockCount(log_window_lines);
        window->setLineWrapMode(QPlainTextEdit::WidgetWidth);
        // Fixed pitch, so that the time stamps stand in one column.
        QFont font(QStringLiteral("Monospace"), 9);
        font.setStyleHint(QFont::TypeWriter);
        window->setFont(font);
        retranslateUi(window);
        QMetaObject::connectSlotsByName(window);
    }

    void retranslateUi(QPlainTextEdit *window)
    {
        window->setWindowTitle(QCoreApplication::translate("Avrel_tcs_log", "Avrel TCS log"));
    }
};

Avrel_tcs_log::Avrel_tcs_log(QWidget *parent) : QPlainTextEdit(parent), form(new Ui_Avrel_tcs_log)
{
    form->setupUi(this);
    // A log left open must not keep the program running once the working
    // windows are closed.
    setAttribute(Qt::WA_QuitOnClose, false);
}

Avrel_tcs_log::~Avrel_tcs_log() = default;

void Avrel_tcs_log::append_line(const QString &line)
{
    appendPlainText(line);
}

void Avrel_tcs_log::retranslate()
{
    form->retranslateUi(this);
}
