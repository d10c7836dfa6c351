// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

class QFrame;

// The sky window's form: no child widgets, only the window's properties.
class Ui_Avrel_sky
{
public:
    void setupUi(QFrame *window);
    void retranslateUi(QFrame *window);
};
