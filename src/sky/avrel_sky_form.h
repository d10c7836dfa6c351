#pragma once

#include <QCoreApplication>
#include <QFrame>
#include <QMetaObject>

// The sky window's form: no child widgets, only the window's properties.
class Ui_Avrel_sky
{
public:
    void setupUi(QFrame *window)
    {
        if (window->objectName().isEmpty())
            window->setObjectName(QStringLiteral("Avrel_sky"));
        window->resize(550, 550);
        window->setFrameShape(QFrame::StyledPanel);
        window->setFrameShadow(QFrame::Raised);
        retranslateUi(window);
        QMetaObject::connectSlotsByName(window);
    }

    void retranslateUi(QFrame *window)
    {
        window->setWindowTitle(QCoreApplication::translate("Avrel_sky", "Avrel Sky"));
    }
};
