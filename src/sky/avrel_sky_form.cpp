// SPDX-License-Identifier: GPL-3.0-or-later
#include "avrel_sky_form.h"

#include <QCoreApplication>
#include <QFrame>
#include <QMetaObject>

void Ui_Avrel_sky::setupUi(QFrame *window)
{
    // A name the caller has already given the window is kept.
    if (window->objectName().isEmpty())
        window->setObjectName(QStringLiteral("Avrel_sky"));
    window->resize(550, 550);
    window->setFrameShape(QFrame::StyledPanel);
    window->setFrameShadow(QFrame::Raised);
    // Calling retranslateUi() again later replaces the title alone, so a language change leaves
    // the size and frame as they are.
    retranslateUi(window);
    QMetaObject::connectSlotsByName(window);
}

void Ui_Avrel_sky::retranslateUi(QFrame *window)
{
    window->setWindowTitle(QCoreApplication::translate("Avrel_sky", "Avrel Sky"));
}
