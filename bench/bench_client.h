// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// What the benchmarks that drive the real main window share: its widgets
// by object name, its top-level windows, and .lst text to read through the
// list window.

#include "common/named_child.h"

#include <QApplication>
#include <QByteArray>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRandomGenerator>
#include <QTest>
#include <QWidget>

#include <cstdio>

template <typename T>
T *child(QWidget *window, const char *name)
{
    T *found = named_child<T>(window, name);
    if (!found)
        qFatal("no child %s", name);
    return found;
}

// The list and sky windows are top-level windows without a parent.
template <typename T>
T *top_level()
{
    for (QWidget *widget : QApplication::topLevelWidgets())
        if (T *found = qobject_cast<T *>(widget))
            return found;
    qFatal("no such window");
    return nullptr;
}

// Chooses the observer, types the password and presses Set; true once the
// TCS has granted slewing.
inline bool log_in_observer(QWidget *window)
{
    auto *users = child<QComboBox>(window, "avrel_user_cb");
    if (!QTest::qWaitFor([users] { return users->count() > 0; }, 10000)) {
        std::fprintf(stderr, "no users list from the simulator\n");
        return false;
    }
    users->setCurrentIndex(users->findText(QStringLiteral("observer"), Qt::MatchStartsWith));
    QTest::keyClicks(child<QLineEdit>(window, "avrel_passwd_edt"), QStringLiteral("nebula42"));
    QTest::mouseClick(child<QPushButton>(window, "avrel_passwd_set_btn"), Qt::LeftButton);
    auto *slew = child<QPushButton>(window, "avrel_slew_btn");
    if (!QTest::qWaitFor([slew] { return slew->isEnabled(); }, 15000)) {
        std::fprintf(stderr, "the observer was not granted slewing\n");
        return false;
    }
    return true;
}

// Sends a target far from the park position at the pole, so that a slow
// slew lasts, and presses Send and Slew; true once the telescope slews. A
// target near the pole (dec "+88:00:00") is reached in seconds and then
// tracked.
inline bool start_slew(QWidget *window, const QString &dec = QStringLiteral("-10:00:00"))
{
    child<QLineEdit>(window, "avrel_obj_edt")->setText(QStringLiteral("Bench target"));
    child<QLineEdit>(window, "avrel_decl_edt")->setText(dec);
    child<QLineEdit>(window, "avrel_ra_edt")->setText(QStringLiteral("00:00:00"));
    QTest::mouseClick(child<QPushButton>(window, "avrel_slew_btn"), Qt::LeftButton);
    auto *state = child<QLabel>(window, "avrel_state_lab");
    if (!QTest::qWaitFor([state] { return state->text().startsWith(QLatin1String("Slew")); }, 10000)) {
        std::fprintf(stderr, "the telescope did not start slewing: %s\n", qPrintable(state->text()));
        return false;
    }
    return true;
}

// Object lines in the column forms of real lists, comments and blank
// lines, the same for every run.

inline QByteArray generated_list_text(int lines)
{
    QRandomGenerator random(1000);
    QByteArray text;
    text.reserve(lines * 48);
    for (int i = 0; i < lines; ++i) {
        const QByteArray ra = QByteArray::number(random.bounded(24)).rightJustified(2, '0') + ' '
            + QByteArray::number(random.bounded(60)).rightJustified(2, '0') + ' '
            + QByteArray::number(random.bounded(60.0), 'f', 2).rightJustified(5, '0');
        const QByteArray dec = QByteArray(random.bounded(2) ? "+" : "-")
            + QByteArray::number(random.bounded(90)).rightJustified(2, '0') + ' '
            + QByteArray::number(random.bounded(60)).rightJustified(2, '0') + ' '
            + QByteArray::number(random.bounded(60.0), 'f', 1).rightJustified(4, '0');
        const QByteArray name = "Object " + QByteArray::number(i);
        switch (i % 8) {
        case 0: text += ra + " ; " + dec; break;
        case 1: text += ra + " ; " + dec + " # " + name; break;
        case 2: text += ra + " ; " + dec + " ; 1950.0 # " + name; break;
        case 3: text += ra + " : " + dec + " : 2000.0 # " + name + ": note"; break;
        case 4: text += ra + " ; " + dec + " ; 2000.0 ; " + name; break;
        case 5: text += "# comment " + name; break;
        case 6: break;
        case 7: text += ra + " ; " + dec + " ; 15-03-2024 # " + name; break;
        }
        text += '\n';
    }
    return text;
}
