// SPDX-License-Identifier: GPL-3.0-or-later
#include "avrel_list_form.h"

#include <QCoreApplication>
#include <QFont>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFrame>
#include <QGroupBox>
#include <QListWidget>
#include <QMetaObject>
#include <QPushButton>
#include <QWidget>

namespace {

// "Monospace" is a name that fontconfig knows; where no font answers to it
// (Windows), it stands for one of fixed pitch all the same, because the
// rows are measured in digit widths. The check uses a size no window
// shows, so that Qt's cache keeps no proportional font for the name.
void substitute_fixed_pitch(const QString &family)
{
    QFont probe(family);
    probe.setPixelSize(97);
    if (QFontInfo(probe).fixedPitch() || !QFont::substitutes(family).isEmpty())
        return;
    const QFontDatabase database;
    QString fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont).family();
    if (!database.isFixedPitch(fixed)) {
        fixed.clear();
        for (const QString &candidate : database.families()) {
            if (database.isFixedPitch(candidate)) {
                fixed = candidate;
                break;
            }
        }
    }
    if (!fixed.isEmpty())
        QFont::insertSubstitution(family, fixed);
}

} // namespace

void Ui_Avrel_list::setupUi(QFrame *frame)
{
    if (frame->objectName().isEmpty())
        frame->setObjectName(QStringLiteral("Avrel_list"));
    frame->resize(550, 500);
    frame->setFrameShape(QFrame::StyledPanel);
    frame->setFrameShadow(QFrame::Raised);

    avrel_btn_box = new QGroupBox(frame);
    avrel_btn_box->setObjectName(QStringLiteral("avrel_btn_box"));
    avrel_btn_box->setGeometry(0, 0, 569, 56);
    avrel_btn_box->setMinimumSize(0, 50);
    QFont box_font;
    box_font.setPointSize(12);
    box_font.setItalic(true);
    avrel_btn_box->setFont(box_font);

    QFont button_font;
    button_font.setPointSize(10);
    button_font.setBold(true);
    button_font.setItalic(false);
    button_font.setWeight(QFont::Bold);

    avrel_clr_lst_btn = new QPushButton(avrel_btn_box);
    avrel_clr_lst_btn->setObjectName(QStringLiteral("avrel_clr_lst_btn"));
    avrel_clr_lst_btn->setGeometry(5, 25, 131, 24);
    avrel_clr_lst_btn->setFont(button_font);

    avrel_get_lst_btn = new QPushButton(avrel_btn_box);
    avrel_get_lst_btn->setObjectName(QStringLiteral("avrel_get_lst_btn"));
    avrel_get_lst_btn->setGeometry(145, 25, 141, 24);
    avrel_get_lst_btn->setFont(button_font);

    avrel_obj_box = new QWidget(frame);
    avrel_obj_box->setObjectName(QStringLiteral("avrel_obj_box"));
    avrel_obj_box->setGeometry(0, 50, 1920, 1080);

    avrel_obj_lst = new QListWidget(avrel_obj_box);
    avrel_obj_lst->setObjectName(QStringLiteral("avrel_obj_lst"));
    avrel_obj_lst->setGeometry(5, 5, 541, 441);
    QFont list_font;
    substitute_fixed_pitch(QStringLiteral("Monospace"));
    list_font.setFamily(QStringLiteral("Monospace"));
    list_font.setPointSize(10);
    avrel_obj_lst->setFont(list_font);
    // Every row is one line of the same font, so the view need not
    // measure each item: this keeps long lists fast to fill and scroll.
    avrel_obj_lst->setUniformItemSizes(true);
    // Laid out a batch of rows per turn of the event loop: a million rows
    // laid out at once would hold the loop for tens of milliseconds.
    avrel_obj_lst->setLayoutMode(QListView::Batched);
    avrel_obj_lst->setBatchSize(20000);

    retranslateUi(frame);
    QMetaObject::connectSlotsByName(frame);
}

void Ui_Avrel_list::retranslateUi(QFrame *frame)
{
    frame->setWindowTitle(QCoreApplication::translate("Avrel_list", "Avrel List"));
    avrel_btn_box->setTitle(QCoreApplication::translate("Avrel_list", "         LIst of observational objects."));
    avrel_clr_lst_btn->setToolTip(
        QCoreApplication::translate("Avrel_list", "<html><head/><body><p>Clear objects list</p></body></html>"));
    avrel_clr_lst_btn->setText(QCoreApplication::translate("Avrel_list", "Clear list"));
    avrel_get_lst_btn->setToolTip(QCoreApplication::translate(
        "Avrel_list", "<html><head/><body><p>Select .lst file, Read it and Add objects to list</p></body></html>"));
    avrel_get_lst_btn->setText(QCoreApplication::translate("Avrel_list", "Read .lst file"));
}
