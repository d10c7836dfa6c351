// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

class QFrame;
class QGroupBox;
class QListWidget;
class QPushButton;
class QWidget;

// The list window's form: a button box over the rows of the objects list.
class Ui_Avrel_list
{
public:
    QGroupBox *avrel_btn_box = nullptr;
    QPushButton *avrel_clr_lst_btn = nullptr;
    QPushButton *avrel_get_lst_btn = nullptr;
    QWidget *avrel_obj_box = nullptr;
    QListWidget *avrel_obj_lst = nullptr;

    void setupUi(QFrame *frame);
    void retranslateUi(QFrame *frame);
};
