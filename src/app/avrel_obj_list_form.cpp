// SPDX-License-Identifier: GPL-3.0-or-later
#include "avrel_obj_list_form.h"

#include <QAction>
#include <QComboBox>
#include <QCoreApplication>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QStatusBar>

namespace {

// Builds the main window's widgets, menus and actions in code and gives them their texts. setupUi
// creates the actions, three group boxes placed by fixed pixel positions, and the menu and status
// bars, then calls retranslateUi and lastly connects the slots by object name. The small helpers
// above it set the parent, name and font that this relies on. Qt parents own what is created, so
// the stored pointers need no delete. Texts that follow the language are in retranslateUi, which
// can run again; field contents and live states are set once in setupUi, so a language switch does
// not overwrite them.
constexpr int no_limit = 16777215;

// Scoped, so a bool or a number cannot slip in where form_font expects a style.
enum class Style { upright, italic };

// Size, weight and slant are set explicitly even when they are the defaults, because a widget
// inherits from its parent's font whatever its own font leaves unset. A label in groupBox_3 with a
// plain default font would come out bold italic like the box. With family null the family stays
// inherited.
QFont form_font(int point_size, QFont::Weight weight, Style style = Style::upright, const char *family = nullptr)
{
    QFont font;
    if (family)
        font.setFamily(QString::fromLatin1(family));
    font.setPointSize(point_size);
    font.setBold(weight > QFont::Normal);
    font.setItalic(style == Style::italic);
    // Comes after setBold, which itself changes the weight to Bold or Normal, so the weight passed
    // in has the last word. For those two weights, the ones used below, both calls agree.
    font.setWeight(weight);
    return font;
}

// The form's twelve fonts.
QFont f1()
{
    // Also the window's own font, and so the base for widgets that set none.
    return form_font(10, QFont::Normal);
}
QFont f2()
{
    // The three group boxes' titles. The font passes down to their children, which is why the
    // widgets inside bring their own.
    return form_font(10, QFont::Bold, Style::italic);
}
QFont f3()
{
    return form_font(10, QFont::Normal, Style::upright, "Sans Serif");
}
QFont f4()
{
    // Fixed-width digits, for the fields that hold coordinates, epoch and offsets.
    return form_font(12, QFont::Bold, Style::upright, "Monospace");
}
QFont f5()
{
    QFont font = form_font(9, QFont::Bold, Style::upright, "Sans Serif");
    // Kerning is on by default in Qt; setting it marks it as chosen, so that it is not taken from
    // the parent's font.
    font.setKerning(true);
    return font;
}
QFont f6()
{
    return form_font(9, QFont::Bold);
}
QFont f7()
{
    return form_font(11, QFont::Normal);
}
QFont f8()
{
    return form_font(11, QFont::Bold);
}
QFont f9()
{
    return form_font(9, QFont::Normal);
}
QFont f10()
{
    return form_font(11, QFont::Bold, Style::italic);
}
QFont f11()
{
    return form_font(12, QFont::Normal, Style::italic);
}
QFont f12()
{
    return form_font(10, QFont::Bold);
}

// Creates a widget owned by parent. The name is more than a label: connectSlotsByName pairs it
// with the slots of Avrel_Obj_List, so "avrel_send_btn" must stay as it is for
// on_avrel_send_btn_clicked to be found. A name that no longer matches still compiles, and the
// button then does nothing.
template <typename Widget>
Widget *make(QWidget *parent, const char *name, const QFont &font)
{
    auto *widget = new Widget(parent);
    widget->setObjectName(QString::fromLatin1(name));
    widget->setFont(font);
    return widget;
}

// The window owns the action, and the menus only refer to it. The name follows the same rule as in
// make: "actionQuit" leads to on_actionQuit_triggered. The action has no text until retranslateUi.
QAction *make_action(QMainWindow *window, const char *name)
{
    auto *action = new QAction(window);
    action->setObjectName(QString::fromLatin1(name));
    return action;
}

// The row has no parent when it is returned. The caller must hand it to formLayout_10 with
// setLayout, which takes ownership; until then nothing deletes it. Widgets put in the row are
// created with formLayoutWidget as parent, so they do not depend on the row for that.
QHBoxLayout *make_row(const char *name, int spacing)
{
    auto *layout = new QHBoxLayout();
    layout->setSpacing(spacing);
    layout->setObjectName(QString::fromLatin1(name));
    return layout;
}

} // namespace

// To be called once for a window: a second call would build a second set of widgets, overwrite the
// pointers to the first and connect the slots again.
void Ui_Avrel_Obj_List::setupUi(QMainWindow *window)
{
    // A name the caller has already given is kept.
    if (window->objectName().isEmpty())
        window->setObjectName(QStringLiteral("Avrel_Obj_List"));
    // The positions below are made for this size. The group boxes end at y = 390 + 61 = 451, and
    // with the menu bar's 23 pixels that makes 474 of 500, which leaves 26 for the status bar. The
    // width is that of groupBox_3, 5 + 301 = 306.
    window->resize(306, 500);
    window->setFont(f1());

    // The actions come first because the menus further down take them by pointer.
    actionQuit = make_action(window, "actionQuit");
    actionClear_list = make_action(window, "actionClear_list");
    actionRead_and_Add_list = make_action(window, "actionRead_and_Add_list");
    actionAvrel_List = make_action(window, "actionAvrel_List");
    actionAvrel_Sky = make_action(window, "actionAvrel_Sky");
    actionSave_list = make_action(window, "actionSave_list");
    actionInsert_Object = make_action(window, "actionInsert_Object");
    actionAdd_Object = make_action(window, "actionAdd_Object");
    actionRemove_Object = make_action(window, "actionRemove_Object");
    actionInsert_Comment = make_action(window, "actionInsert_Comment");
    actionNatLang = make_action(window, "actionNatLang");
    // The checkable actions are the ones whose slots take a bool: triggered(bool) carries the new
    // check state. Calling setChecked from code changes the mark without emitting triggered, so
    // the slot does not run.
    actionNatLang->setCheckable(true);
    actionAbout = make_action(window, "actionAbout");
    actionHelp = make_action(window, "actionHelp");
    actionAbout_Qt = make_action(window, "actionAbout_Qt");
    actionViewAvrel = make_action(window, "actionViewAvrel");
    actionViewAvrel->setCheckable(true);
    actionViewAvrel->setChecked(false);
    // Fixed tooltips: looked up once here, never retranslated.
    actionViewAvrel->setToolTip(QCoreApplication::translate("Avrel_Obj_List", "View like KRV (or Sky)"));
    actionAZGrid = make_action(window, "actionAZGrid");
    actionAZGrid->setCheckable(true);
    actionAZGrid->setChecked(false);
    actionAZGrid->setToolTip(QCoreApplication::translate("Avrel_Obj_List", "A/Z Grid (or HA/Decl)"));
    actionTcs_Log = make_action(window, "actionTcs_Log");
    actionNight_Plan = make_action(window, "actionNight_Plan");

    // It has no layout, so the group boxes keep their positions and sizes when the window is
    // resized.
    centralwidget = new QWidget(window);
    centralwidget->setObjectName(QStringLiteral("centralwidget"));

    groupBox_3 = make<QGroupBox>(centralwidget, "groupBox_3", f2());
    // The boxes stand at y = 0, 50 and 390 with heights 51, 341 and 61, so each starts one pixel
    // before the one above it ends (0 + 51 = 51, 50 + 341 = 391). Making one taller means moving
    // those below it and the window's height.
    groupBox_3->setGeometry(QRect(5, 50, 301, 341));
    formLayoutWidget = new QWidget(groupBox_3);
    formLayoutWidget->setObjectName(QStringLiteral("formLayoutWidget"));
    // The form layout covers only y = 30 to 281 of the box. The user and password rows lie below
    // it, at 280 and 310, and are placed by hand, so a new row in the layout has to fit into the
    // 251 pixels or push them down.
    formLayoutWidget->setGeometry(QRect(0, 30, 301, 251));
    formLayout_10 = new QFormLayout(formLayoutWidget);
    formLayout_10->setObjectName(QStringLiteral("formLayout_10"));
    // Only fields with an expanding size policy grow. Line edits have one and fill the column up
    // to their maximum width; push buttons keep the width they ask for.
    formLayout_10->setFieldGrowthPolicy(QFormLayout::ExpandingFieldsGrow);
    formLayout_10->setLabelAlignment(Qt::AlignRight | Qt::AlignVCenter);
    formLayout_10->setFormAlignment(Qt::AlignLeft | Qt::AlignTop);
    formLayout_10->setVerticalSpacing(8);
    formLayout_10->setContentsMargins(0, 5, 5, 0);

    avrel_obj_lab = make<QLabel>(formLayoutWidget, "avrel_obj_lab", f1());
    // The row number is given each time, so the place on the form does not depend on the order of
    // creation. The tab order does: Qt's default follows the order in which widgets are
    // constructed.
    formLayout_10->setWidget(0, QFormLayout::LabelRole, avrel_obj_lab);
    avrel_obj_edt = make<QLineEdit>(formLayoutWidget, "avrel_obj_edt", f3());
    formLayout_10->setWidget(0, QFormLayout::FieldRole, avrel_obj_edt);

    avrel_ra_lab = make<QLabel>(formLayoutWidget, "avrel_ra_lab", f1());
    formLayout_10->setWidget(1, QFormLayout::LabelRole, avrel_ra_lab);
    avrel_ra_edt = make<QLineEdit>(formLayoutWidget, "avrel_ra_edt", f4());
    // Limits the width and leaves the height free. The value of no_limit is Qt's own default
    // maximum, (1 << 24) - 1 = 16777215.
    avrel_ra_edt->setMaximumSize(QSize(130, no_limit));
    // Set here and not in retranslateUi, where a language switch would replace what the user has
    // typed. The Clear button leaves this field empty and does not bring the zeros back.
    avrel_ra_edt->setText(QCoreApplication::translate("Avrel_Obj_List", "00:00:00.00"));
    formLayout_10->setWidget(1, QFormLayout::FieldRole, avrel_ra_edt);

    avrel_decl_lab = make<QLabel>(formLayoutWidget, "avrel_decl_lab", f1());
    formLayout_10->setWidget(2, QFormLayout::LabelRole, avrel_decl_lab);
    avrel_decl_edt = make<QLineEdit>(formLayoutWidget, "avrel_decl_edt", f4());
    avrel_decl_edt->setMaximumSize(QSize(130, no_limit));
    avrel_decl_edt->setText(QCoreApplication::translate("Avrel_Obj_List", "+00:00:00.0"));
    formLayout_10->setWidget(2, QFormLayout::FieldRole, avrel_decl_edt);

    avrel_epoch_lab = make<QLabel>(formLayoutWidget, "avrel_epoch_lab", f1());
    formLayout_10->setWidget(3, QFormLayout::LabelRole, avrel_epoch_lab);
    horizontalLayout_5 = make_row("horizontalLayout_5", 6);
    avrel_epoch_edt = make<QLineEdit>(formLayoutWidget, "avrel_epoch_edt", f4());
    avrel_epoch_edt->setMaximumSize(QSize(80, no_limit));
    avrel_epoch_edt->setText(QCoreApplication::translate("Avrel_Obj_List", "2000.0"));
    horizontalLayout_5->addWidget(avrel_epoch_edt);
    avrel_clear_btn = make<QPushButton>(formLayoutWidget, "avrel_clear_btn", f1());
    avrel_clear_btn->setMaximumSize(QSize(60, no_limit));
    horizontalLayout_5->addWidget(avrel_clear_btn);
    // The epoch field and the Clear button share one form cell, together at most 80 + 6 + 60 = 146
    // pixels wide. From here on formLayout_10 owns the row.
    formLayout_10->setLayout(3, QFormLayout::FieldRole, horizontalLayout_5);

    avrel_get_btn = make<QPushButton>(formLayoutWidget, "avrel_get_btn", f5());
    formLayout_10->setWidget(4, QFormLayout::LabelRole, avrel_get_btn);
    avrel_send_btn = make<QPushButton>(formLayoutWidget, "avrel_send_btn", f6());
    // The four buttons that send a command (this one, Slew, Stop and the offsets' Set) start
    // disabled, and neither setupUi nor retranslateUi enables them. The two Get buttons, which
    // only ask for the state, start enabled.
    avrel_send_btn->setEnabled(false);
    formLayout_10->setWidget(4, QFormLayout::FieldRole, avrel_send_btn);

    avrel_slew_btn = make<QPushButton>(formLayoutWidget, "avrel_slew_btn", f6());
    avrel_slew_btn->setEnabled(false);
    avrel_slew_btn->setMaximumSize(QSize(no_limit, no_limit));
    avrel_slew_btn->setAutoFillBackground(false);
    formLayout_10->setWidget(5, QFormLayout::FieldRole, avrel_slew_btn);
    // Stands to the left of Slew in the same row but is created after it, so the Tab key reaches
    // Slew first.
    avrel_stop_btn = make<QPushButton>(formLayoutWidget, "avrel_stop_btn", f6());
    avrel_stop_btn->setEnabled(false);
    avrel_stop_btn->setMaximumSize(QSize(no_limit, no_limit));
    avrel_stop_btn->setAutoFillBackground(false);
    formLayout_10->setWidget(5, QFormLayout::LabelRole, avrel_stop_btn);

    // Two buttons and the caption share the label column. With spacing 1 they take at most 40 + 1
    // + 40 + 1 + 65 = 147 pixels.
    horizontalLayout_3 = make_row("horizontalLayout_3", 1);
    avrel_get_offset_btn = make<QPushButton>(formLayoutWidget, "avrel_get_offset_btn", f6());
    avrel_get_offset_btn->setMaximumSize(QSize(40, no_limit));
    horizontalLayout_3->addWidget(avrel_get_offset_btn);
    avrel_set_offset_btn = make<QPushButton>(formLayoutWidget, "avrel_set_offset_btn", f6());
    avrel_set_offset_btn->setEnabled(false);
    avrel_set_offset_btn->setMaximumSize(QSize(40, no_limit));
    horizontalLayout_3->addWidget(avrel_set_offset_btn);
    avrel_offset_lab = make<QLabel>(formLayoutWidget, "avrel_offset_lab", f1());
    avrel_offset_lab->setMinimumSize(QSize(50, 0));
    // A translated caption wider than 65 pixels is cut off, so a longer text needs a larger limit
    // here.
    avrel_offset_lab->setMaximumSize(QSize(65, no_limit));
    avrel_offset_lab->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    horizontalLayout_3->addWidget(avrel_offset_lab);
    formLayout_10->setLayout(6, QFormLayout::LabelRole, horizontalLayout_3);

    // Without spacing the four limits add up to 30 + 50 + 40 + 50 = 170 pixels at most.
    horizontalLayout_16 = make_row("horizontalLayout_16", 0);
    avrel_offha_lab = make<QLabel>(formLayoutWidget, "avrel_offha_lab", f1());
    avrel_offha_lab->setMaximumSize(QSize(30, no_limit));
    avrel_offha_lab->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // This caption, "Decl:" and "Mode:" are looked up once, in the language installed at
    // construction, and keep that text when the language is switched.
    avrel_offha_lab->setText(QCoreApplication::translate("Avrel_Obj_List", "HA:"));
    horizontalLayout_16->addWidget(avrel_offha_lab);
    avrel_offha_edt = make<QLineEdit>(formLayoutWidget, "avrel_offha_edt", f4());
    avrel_offha_edt->setMaximumSize(QSize(50, no_limit));
    avrel_offha_edt->setText(QCoreApplication::translate("Avrel_Obj_List", "0.0"));
    horizontalLayout_16->addWidget(avrel_offha_edt);
    avrel_offdec_lab = make<QLabel>(formLayoutWidget, "avrel_offdec_lab", f1());
    avrel_offdec_lab->setMaximumSize(QSize(40, no_limit));
    avrel_offdec_lab->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    avrel_offdec_lab->setText(QCoreApplication::translate("Avrel_Obj_List", "Decl:"));
    horizontalLayout_16->addWidget(avrel_offdec_lab);
    avrel_offdec_edt = make<QLineEdit>(formLayoutWidget, "avrel_offdec_edt", f4());
    avrel_offdec_edt->setMaximumSize(QSize(50, no_limit));
    avrel_offdec_edt->setText(QCoreApplication::translate("Avrel_Obj_List", "0.0"));
    horizontalLayout_16->addWidget(avrel_offdec_edt);
    formLayout_10->setLayout(6, QFormLayout::FieldRole, horizontalLayout_16);

    avrel_user_lab = make<QLabel>(groupBox_3, "avrel_user_lab", f1());
    // The right edge is at -1 + 101 = 100, where the combo box begins; the box then ends at 100 +
    // 201 = 301, the width of groupBox_3. Moving one edge means changing the other widget too.
    avrel_user_lab->setGeometry(QRect(-1, 280, 101, 30));
    avrel_user_lab->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    avrel_user_cb = make<QComboBox>(groupBox_3, "avrel_user_cb", f7());
    avrel_user_cb->setGeometry(QRect(100, 280, 201, 31));
    QSizePolicy fixed_policy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // The new policy replaces the combo box's own as a whole, so its height-for-width flag is
    // copied over first.
    fixed_policy.setHeightForWidth(avrel_user_cb->sizePolicy().hasHeightForWidth());
    avrel_user_cb->setSizePolicy(fixed_policy);
    avrel_user_cb->setMaximumSize(QSize(250, no_limit));

    // The password row consists of two carriers side by side, because each has its own spacing:
    // button and caption here, the field and its show button in layoutWidget_1, which starts at x
    // = 120.
    layoutWidget = new QWidget(groupBox_3);
    layoutWidget->setObjectName(QStringLiteral("layoutWidget"));
    layoutWidget->setGeometry(QRect(10, 310, 111, 32));
    horizontalLayout = new QHBoxLayout(layoutWidget);
    horizontalLayout->setSpacing(1);
    horizontalLayout->setObjectName(QStringLiteral("horizontalLayout"));
    horizontalLayout->setContentsMargins(0, 0, 0, 0);
    avrel_passwd_set_btn = make<QPushButton>(layoutWidget, "avrel_passwd_set_btn", f8());
    avrel_passwd_set_btn->setMaximumSize(QSize(50, no_limit));
    horizontalLayout->addWidget(avrel_passwd_set_btn);
    avrel_passwd_lab = make<QLabel>(layoutWidget, "avrel_passwd_lab", f9());
    avrel_passwd_lab->setMaximumSize(QSize(65, no_limit));
    horizontalLayout->addWidget(avrel_passwd_lab);

    layoutWidget_1 = new QWidget(groupBox_3);
    layoutWidget_1->setObjectName(QStringLiteral("layoutWidget_1"));
    layoutWidget_1->setGeometry(QRect(120, 310, 177, 31));
    horizontalLayout_15 = new QHBoxLayout(layoutWidget_1);
    horizontalLayout_15->setSpacing(2);
    horizontalLayout_15->setObjectName(QStringLiteral("horizontalLayout_15"));
    horizontalLayout_15->setContentsMargins(0, 0, 0, 0);
    avrel_passwd_edt = make<QLineEdit>(layoutWidget_1, "avrel_passwd_edt", f7());
    // Only the display is masked; text() still returns the password as typed.
    avrel_passwd_edt->setEchoMode(QLineEdit::Password);
    horizontalLayout_15->addWidget(avrel_passwd_edt);
    avrel_show_pass_btn = make<QPushButton>(layoutWidget_1, "avrel_show_pass_btn", f1());
    avrel_show_pass_btn->setMaximumSize(QSize(35, 35));
    // This sets the size of an icon but no icon, and retranslateUi gives the button an empty text,
    // so it looks blank until an icon is set on it.
    avrel_show_pass_btn->setIconSize(QSize(20, 14));
    horizontalLayout_15->addWidget(avrel_show_pass_btn);

    // Shown at the top although it is created second, since setGeometry alone decides the place.
    // As the later sibling it is drawn over groupBox_3 in the one pixel row they share, y = 50.
    groupBox_2 = make<QGroupBox>(centralwidget, "groupBox_2", f2());
    groupBox_2->setGeometry(QRect(20, 0, 271, 51));
    horizontalLayoutWidget_2 = new QWidget(groupBox_2);
    horizontalLayoutWidget_2->setObjectName(QStringLiteral("horizontalLayoutWidget_2"));
    horizontalLayoutWidget_2->setGeometry(QRect(0, 20, 271, 24));
    horizontalLayout_6 = new QHBoxLayout(horizontalLayoutWidget_2);
    horizontalLayout_6->setSpacing(10);
    horizontalLayout_6->setObjectName(QStringLiteral("horizontalLayout_6"));
    horizontalLayout_6->setContentsMargins(5, 0, 5, 0);
    avrel_state_lab = make<QLabel>(horizontalLayoutWidget_2, "avrel_state_lab", f10());
    avrel_state_lab->setMaximumSize(QSize(90, no_limit));
    // A label does not paint its background by default. Without this a background colour set in
    // its palette would not show; the same holds for avrel_tcs_lab and atcs_connect_lab below.
    avrel_state_lab->setAutoFillBackground(true);
    avrel_state_lab->setAlignment(Qt::AlignCenter);
    // The state before anything has been read. Like the other live labels it is left out of
    // retranslateUi, where a language switch would reset it to "Unknown".
    avrel_state_lab->setText(QCoreApplication::translate("Avrel_Obj_List", "Unknown"));
    horizontalLayout_6->addWidget(avrel_state_lab);
    avrel_level_lab = make<QLabel>(horizontalLayoutWidget_2, "avrel_level_lab", f1());
    avrel_level_lab->setText(QCoreApplication::translate("Avrel_Obj_List", "User=? Level = ? "));
    horizontalLayout_6->addWidget(avrel_level_lab);

    groupBox = make<QGroupBox>(centralwidget, "groupBox", f2());
    groupBox->setGeometry(QRect(10, 390, 291, 61));
    groupBox->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    avrel_host_lab = make<QLabel>(groupBox, "avrel_host_lab", f11());
    // The four labels of this box lie in one line, placed by hand: host at x = 10 to 101,
    // connection at 110 to 141, "Mode:" at 153 to 194 and the mode at 200 to 281, inside a width
    // of 291. They are created in another order, so check all four before widening one.
    avrel_host_lab->setGeometry(QRect(10, 30, 91, 21));
    avrel_host_lab->setAlignment(Qt::AlignRight | Qt::AlignTop);
    avrel_host_lab->setText(QCoreApplication::translate("Avrel_Obj_List", " . . . . . . . . . . ."));
    avrel_tcs_lab = make<QLabel>(groupBox, "avrel_tcs_lab", f12());
    avrel_tcs_lab->setGeometry(QRect(200, 30, 81, 21));
    avrel_tcs_lab->setMaximumSize(QSize(90, no_limit));
    avrel_tcs_lab->setAutoFillBackground(true);
    avrel_tcs_lab->setFrameShape(QFrame::Box);
    avrel_tcs_lab->setAlignment(Qt::AlignCenter);
    // With the one-pixel frame this takes 4 pixels from each side, which leaves 73 by 13 of the
    // label's 81 by 21 for the text. A larger margin or font soon cuts the mode off.
    avrel_tcs_lab->setMargin(3);
    avrel_tcs_lab->setText(QCoreApplication::translate("Avrel_Obj_List", "Unknown"));
    atcs_mode_lab = make<QLabel>(groupBox, "atcs_mode_lab", f1());
    atcs_mode_lab->setGeometry(QRect(153, 30, 41, 21));
    atcs_mode_lab->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    atcs_mode_lab->setText(QCoreApplication::translate("Avrel_Obj_List", "Mode:"));
    atcs_connect_lab = make<QLabel>(groupBox, "atcs_connect_lab", f12());
    atcs_connect_lab->setGeometry(QRect(110, 30, 31, 21));
    atcs_connect_lab->setAutoFillBackground(true);
    atcs_connect_lab->setFrameShape(QFrame::Box);
    atcs_connect_lab->setAlignment(Qt::AlignCenter);
    atcs_connect_lab->setText(QCoreApplication::translate("Avrel_Obj_List", "Off"));

    // The window now lays the widget out between the menu bar and the status bar, so the y
    // positions above count from below the menu bar.
    window->setCentralWidget(centralwidget);

    menubar = new QMenuBar(window);
    menubar->setObjectName(QStringLiteral("menubar"));
    menubar->setGeometry(QRect(0, 0, 306, 23));
    menuFile = new QMenu(menubar);
    menuFile->setObjectName(QStringLiteral("menuFile"));
    menuWindows = new QMenu(menubar);
    menuWindows->setObjectName(QStringLiteral("menuWindows"));
    menuObjList = new QMenu(menubar);
    menuObjList->setObjectName(QStringLiteral("menuObjList"));
    menuHelp = new QMenu(menubar);
    menuHelp->setObjectName(QStringLiteral("menuHelp"));
    window->setMenuBar(menubar);
    statusbar = new QStatusBar(window);
    statusbar->setObjectName(QStringLiteral("statusbar"));
    // Makes this the bar that statusBar() returns, the one the command messages go to. Without the
    // call QMainWindow would create another one on first use.
    window->setStatusBar(statusbar);

    menubar->addAction(menuFile->menuAction());
    menubar->addAction(menuWindows->menuAction());
    menubar->addAction(menuObjList->menuAction());
    menubar->addAction(menuHelp->menuAction());
    // The order of these calls is the order in the menu. A menu does not own the actions added to
    // it; they stay with the window.
    menuFile->addAction(actionRead_and_Add_list);
    menuFile->addAction(actionClear_list);
    menuFile->addSeparator();
    menuFile->addAction(actionSave_list);
    menuFile->addSeparator();
    menuFile->addAction(actionQuit);
    menuWindows->addAction(actionAvrel_List);
    menuWindows->addAction(actionAvrel_Sky);
    menuWindows->addAction(actionViewAvrel);
    menuWindows->addAction(actionAZGrid);
    menuWindows->addAction(actionTcs_Log);
    menuWindows->addAction(actionNight_Plan);
    menuObjList->addAction(actionAdd_Object);
    menuObjList->addAction(actionInsert_Object);
    menuObjList->addAction(actionInsert_Comment);
    menuObjList->addSeparator();
    menuObjList->addAction(actionRemove_Object);
    menuHelp->addAction(actionNatLang);
    menuHelp->addAction(actionHelp);
    menuHelp->addAction(actionAbout);
    menuHelp->addAction(actionAbout_Qt);

    // Needs all the widgets, actions and menus above to exist, since it uses their pointers
    // without a test.
    retranslateUi(window);

    // Must stay last: it looks through the window's children by object name and connects each
    // on_<name>_<signal> slot it can match, so a widget created or named after this line would get
    // no connection. The slots are found through the window's run-time type, which is why a
    // QMainWindow pointer is enough.
    QMetaObject::connectSlotsByName(window);
}

// Looks up each text through the translators installed at the time of the call, so after a
// language change it has to be run again to have an effect. The context "Avrel_Obj_List" and the
// English text together are the key: change either and the translation is no longer found, and the
// English text appears. Put nothing here that the user or the program changes later, as each run
// overwrites it.
void Ui_Avrel_Obj_List::retranslateUi(QMainWindow *window)
{
    window->setWindowTitle(QCoreApplication::translate("Avrel_Obj_List", "Avrel_Obj_List"));
    // An action without a tooltip of its own, such as this one, shows one that Qt derives from its
    // text, so it follows the language too.
    actionQuit->setText(QCoreApplication::translate("Avrel_Obj_List", "Quit"));
    actionClear_list->setText(QCoreApplication::translate("Avrel_Obj_List", "Clear list"));
    actionClear_list->setToolTip(QCoreApplication::translate("Avrel_Obj_List", "Clear objects list"));
    actionRead_and_Add_list->setText(QCoreApplication::translate("Avrel_Obj_List", "Read and Add list"));
    actionRead_and_Add_list->setToolTip(
        QCoreApplication::translate("Avrel_Obj_List", "Select .lst file, Read it and Add objects to list"));
    actionAvrel_List->setText(QCoreApplication::translate("Avrel_Obj_List", "Show/Hide Avrel_List"));
    actionAvrel_List->setToolTip(QCoreApplication::translate("Avrel_Obj_List", "Set Avrel_List visible or hidden"));
    actionAvrel_Sky->setText(QCoreApplication::translate("Avrel_Obj_List", "Show/Hide Avrel_Sky"));
    actionAvrel_Sky->setToolTip(QCoreApplication::translate("Avrel_Obj_List", "Set Avrel_Sky visible or hidden"));
    actionSave_list->setText(QCoreApplication::translate("Avrel_Obj_List", "Save list"));
    actionSave_list->setToolTip(QCoreApplication::translate("Avrel_Obj_List", "Save objects list to .lst file"));
    actionInsert_Object->setText(QCoreApplication::translate("Avrel_Obj_List", "Insert Object"));
    // The tags make Qt treat the tooltip as rich text. They are part of the lookup key, so they
    // must be the same in the translation source.
    actionInsert_Object->setToolTip(QCoreApplication::translate(
        "Avrel_Obj_List", "<html><head/><body><p>Insert new object before current row</p></body></html>"));
    actionAdd_Object->setText(QCoreApplication::translate("Avrel_Obj_List", "Add Object"));
    actionAdd_Object->setToolTip(QCoreApplication::translate(
        "Avrel_Obj_List", "<html><head/><body><p>Append new object to the list end</p></body></html>"));
    actionRemove_Object->setText(QCoreApplication::translate("Avrel_Obj_List", "Remove line"));
    actionRemove_Object->setToolTip(QCoreApplication::translate(
        "Avrel_Obj_List", "<html><head/><body><p>Remove current object or commen from list</p></body></html>"));
    actionInsert_Comment->setText(QCoreApplication::translate("Avrel_Obj_List", "Insert Comment"));
    actionInsert_Comment->setToolTip(QCoreApplication::translate(
        "Avrel_Obj_List", "<html><head/><body><p>Use obj.name as comment string</p></body></html>"));
    actionNatLang->setText(QCoreApplication::translate("Avrel_Obj_List", "in Russian"));
    actionNatLang->setToolTip(QCoreApplication::translate("Avrel_Obj_List", "Switch to current system Language"));
    actionAbout->setText(QCoreApplication::translate("Avrel_Obj_List", "About"));
    actionHelp->setText(QCoreApplication::translate("Avrel_Obj_List", "Help"));
    actionAbout_Qt->setText(QCoreApplication::translate("Avrel_Obj_List", "About Qt"));
    actionViewAvrel->setText(QCoreApplication::translate("Avrel_Obj_List", "View as KRV (or ZedEdi)"));
    // Once set, the icon text no longer follows the text, so the two lines have to be changed
    // together.
    actionViewAvrel->setIconText(QCoreApplication::translate("Avrel_Obj_List", "View as KRV (or ZedEdi)"));
    actionAZGrid->setText(QCoreApplication::translate("Avrel_Obj_List", "A/Z Grid (or HA/Decl)"));
    actionTcs_Log->setText(QCoreApplication::translate("Avrel_Obj_List", "Show/Hide TCS log"));
    actionTcs_Log->setToolTip(QCoreApplication::translate("Avrel_Obj_List", "Set the TCS log visible or hidden"));
    actionNight_Plan->setText(QCoreApplication::translate("Avrel_Obj_List", "Show/Hide Night plan"));
    actionNight_Plan->setToolTip(QCoreApplication::translate("Avrel_Obj_List", "Set the night plan visible or hidden"));

    groupBox_3->setTitle(QCoreApplication::translate("Avrel_Obj_List", "Avrel Object:"));
    avrel_obj_lab->setText(QCoreApplication::translate("Avrel_Obj_List", "Obj.Name"));
    avrel_obj_edt->setToolTip(QCoreApplication::translate(
        "Avrel_Obj_List", "<html><head/><body><p>Object name or comment text</p></body></html>"));
    avrel_ra_lab->setText(QCoreApplication::translate("Avrel_Obj_List", "R.A."));
    avrel_decl_lab->setText(QCoreApplication::translate("Avrel_Obj_List", "Decl."));
    avrel_epoch_lab->setText(QCoreApplication::translate("Avrel_Obj_List", "Epoch"));
    avrel_clear_btn->setToolTip(QCoreApplication::translate(
        "Avrel_Obj_List", "<html><head/><body><p>Clear coordinates form</p></body></html>"));
    avrel_clear_btn->setText(QCoreApplication::translate("Avrel_Obj_List", "Clear"));
    avrel_get_btn->setToolTip(QCoreApplication::translate(
        "Avrel_Obj_List", "<html><head/><body><p>Obtain object coordinates from Avrel</p></body></html>"));
    avrel_get_btn->setText(QCoreApplication::translate("Avrel_Obj_List", "Get from Avrel"));
    avrel_send_btn->setToolTip(QCoreApplication::translate(
        "Avrel_Obj_List", "<html><head/><body><p>Sending object coordinates to Avrel</p></body></html>"));
    avrel_send_btn->setText(QCoreApplication::translate("Avrel_Obj_List", "Send Object to Avrel"));
    avrel_slew_btn->setToolTip(QCoreApplication::translate(
        "Avrel_Obj_List", "<html><head/><body><p>Starting Avrel slewing to this object</p></body></html>"));
    avrel_slew_btn->setText(QCoreApplication::translate("Avrel_Obj_List", "Send and Slew Avrel"));
    avrel_stop_btn->setToolTip(QCoreApplication::translate(
        "Avrel_Obj_List", "<html><head/><body><p>Stopping Avrel before next slewing</p></body></html>"));
    avrel_stop_btn->setText(QCoreApplication::translate("Avrel_Obj_List", "Stopping Avrel"));
    avrel_get_offset_btn->setToolTip(QCoreApplication::translate(
        "Avrel_Obj_List", "<html><head/><body><p>Obtain current offsets from Avrel</p></body></html>"));
    avrel_get_offset_btn->setText(QCoreApplication::translate("Avrel_Obj_List", "Get"));
    avrel_set_offset_btn->setToolTip(QCoreApplication::translate(
        "Avrel_Obj_List", "<html><head/><body><p>Shift Avrel by this offsets</p></body></html>"));
    avrel_set_offset_btn->setText(QCoreApplication::translate("Avrel_Obj_List", "Set"));
    avrel_offset_lab->setText(QCoreApplication::translate("Avrel_Obj_List", "Offsets:"));
    // In rich text &quot; is shown as a plain double quote.
    avrel_offha_edt->setToolTip(
        QCoreApplication::translate("Avrel_Obj_List", "<html><head/><body><p>= Corr.HA[&quot;]</p></body></html>"));
    avrel_offdec_edt->setToolTip(
        QCoreApplication::translate("Avrel_Obj_List", "<html><head/><body><p>= Corr.Decl[&quot;]</p></body></html>"));
    avrel_user_lab->setText(QCoreApplication::translate("Avrel_Obj_List", "Avrel User: "));
    avrel_user_cb->setToolTip(QCoreApplication::translate("Avrel_Obj_List", "Avrel1000 users menu"));
    avrel_passwd_set_btn->setToolTip(QCoreApplication::translate(
        "Avrel_Obj_List", "<html><head/><body><p>Store and use the username and password</p></body></html>"));
    avrel_passwd_set_btn->setText(QCoreApplication::translate("Avrel_Obj_List", "Set"));
    avrel_passwd_lab->setText(QCoreApplication::translate("Avrel_Obj_List", "Password:"));
    avrel_passwd_edt->setToolTip(QCoreApplication::translate("Avrel_Obj_List", "Uses password (for level >=2)"));
    avrel_show_pass_btn->setToolTip(
        QCoreApplication::translate("Avrel_Obj_List", "<html><head/><body><p>View password</p></body></html>"));
    avrel_show_pass_btn->setText(QString());
    // Only the title is renewed; the labels inside keep the state last written to them, in the
    // language it was written in.
    groupBox_2->setTitle(QCoreApplication::translate("Avrel_Obj_List", "Avrel state:"));
    groupBox->setTitle(QCoreApplication::translate("Avrel_Obj_List", "Avrel Web-host:"));

    // Setting a menu's title also changes the text of its menuAction(), so the entries already in
    // the menu bar are renewed without being added again.
    menuFile->setTitle(QCoreApplication::translate("Avrel_Obj_List", "File"));
    menuWindows->setTitle(QCoreApplication::translate("Avrel_Obj_List", "Windows"));
    menuObjList->setTitle(QCoreApplication::translate("Avrel_Obj_List", "ObjList"));
    menuHelp->setTitle(QCoreApplication::translate("Avrel_Obj_List", "Help"));
}
