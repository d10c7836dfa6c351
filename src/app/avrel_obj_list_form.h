// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Holds pointers to the main window's widgets, layouts and menu actions, so the window's methods
// reach them through one form object. setupUi has to come first, because no pointer here has an
// initial value; retranslateUi runs again on each language switch. The Qt classes are only
// declared, since pointers need no more, so code that uses a widget includes its header itself.
class QAction;
class QComboBox;
class QFormLayout;
class QGroupBox;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QMainWindow;
class QMenu;
class QMenuBar;
class QPushButton;
class QStatusBar;
class QWidget;

// The main window's form, built in code: the menu bar with its four menus
// and eighteen actions, the three group boxes and the status bar.
class Ui_Avrel_Obj_List
{
public:
    QAction *actionQuit;
    QAction *actionClear_list;
    QAction *actionRead_and_Add_list;
    QAction *actionAvrel_List;
    QAction *actionAvrel_Sky;
    QAction *actionSave_list;
    QAction *actionInsert_Object;
    QAction *actionAdd_Object;
    QAction *actionRemove_Object;
    QAction *actionInsert_Comment;
    QAction *actionNatLang;
    QAction *actionAbout;
    QAction *actionHelp;
    QAction *actionAbout_Qt;
    QAction *actionViewAvrel;
    QAction *actionAZGrid;
    QAction *actionTcs_Log;
    QAction *actionNight_Plan;
    QWidget *centralwidget;
    QGroupBox *groupBox_3;
    QWidget *formLayoutWidget;
    QFormLayout *formLayout_10;
    QLabel *avrel_obj_lab;
    // Trimmed, this text is the name of an inserted object, or the comment text when the
    // coordinates are not accepted.
    QLineEdit *avrel_obj_edt;
    QLabel *avrel_ra_lab;
    QLineEdit *avrel_ra_edt;
    QLabel *avrel_decl_lab;
    QLineEdit *avrel_decl_edt;
    QLabel *avrel_epoch_lab;
    QHBoxLayout *horizontalLayout_5;
    QLineEdit *avrel_epoch_edt;
    QPushButton *avrel_clear_btn;
    QPushButton *avrel_get_btn;
    QPushButton *avrel_send_btn;
    QPushButton *avrel_slew_btn;
    QPushButton *avrel_stop_btn;
    QHBoxLayout *horizontalLayout_3;
    QPushButton *avrel_get_offset_btn;
    QPushButton *avrel_set_offset_btn;
    QLabel *avrel_offset_lab;
    QHBoxLayout *horizontalLayout_16;
    QLabel *avrel_offha_lab;
    QLineEdit *avrel_offha_edt;
    QLabel *avrel_offdec_lab;
    QLineEdit *avrel_offdec_edt;
    QLabel *avrel_user_lab;
    // Filled from the users reply in the order the users arrive, one row per user.
    QComboBox *avrel_user_cb;
    QWidget *layoutWidget;
    QHBoxLayout *horizontalLayout;
    QPushButton *avrel_passwd_set_btn;
    QLabel *avrel_passwd_lab;
    QWidget *layoutWidget_1;
    QHBoxLayout *horizontalLayout_15;
    QLineEdit *avrel_passwd_edt;
    QPushButton *avrel_show_pass_btn;
    QGroupBox *groupBox_2;
    QWidget *horizontalLayoutWidget_2;
    QHBoxLayout *horizontalLayout_6;
    QLabel *avrel_state_lab;
    // The language switch sets this text again after retranslateUi, because it carries the current
    // user name and level.
    QLabel *avrel_level_lab;
    QGroupBox *groupBox;
    QLabel *avrel_host_lab;
    // Goes to Unknown together with avrel_state_lab when the link is lost.
    QLabel *avrel_tcs_lab;
    QLabel *atcs_mode_lab;
    QLabel *atcs_connect_lab;
    QMenuBar *menubar;
    QMenu *menuFile;
    QMenu *menuWindows;
    QMenu *menuObjList;
    QMenu *menuHelp;
    QStatusBar *statusbar;

    void setupUi(QMainWindow *window);
    void retranslateUi(QMainWindow *window);
};
