// SPDX-License-Identifier: GPL-3.0-or-later
#include "tcs_box.h"

#include <QList>
#include <QMessageBox>
#include <QPointer>
#include <QTimer>
#include <QWidget>

namespace {

struct Held_box
{
    QPointer<QWidget> parent;
    QString host;
    QString title;
    QString text;
};

bool box_open = false;
Avrel_tcs_box::Phase current_phase = Avrel_tcs_box::Phase::running;
QList<Held_box> held_boxes;

void show_next_held()
{
    // One at a time: the next waits until this one (or any other) is closed.
    if (current_phase != Avrel_tcs_box::Phase::running || box_open || held_boxes.isEmpty())
        return;
    const Held_box next = held_boxes.takeFirst();
    Avrel_tcs_box::show(next.parent, next.host, next.title, next.text, Avrel_tcs_box::Kind::horizon);
}

// From the event loop, not from inside the slot that ended the wait or
// closed a box.
void schedule_held()
{
    if (!held_boxes.isEmpty() && QCoreApplication::instance())
        QTimer::singleShot(0, QCoreApplication::instance(), show_next_held);
}

} // namespace

bool Avrel_tcs_box::show(QWidget *parent, const QString &host, const QString &title, const QString &text, Kind kind)
{
    if (current_phase == Phase::ending)
        return false;
    if (kind == Kind::horizon && current_phase == Phase::starting) {
        held_boxes.append({parent, host, title, text});
        return false;
    }
    if (box_open)
        return false;
    box_open = true;
    // The text comes from the TCS: shown as it is, never read as markup.
    QMessageBox box(QMessageBox::Warning, title, naming_host(host, text), QMessageBox::Ok, parent);
    box.setTextFormat(Qt::PlainText);
    box.exec();
    box_open = false;
    schedule_held();
    return true;
}

bool Avrel_tcs_box::is_open()
{
    return box_open;
}

void Avrel_tcs_box::set_phase(Phase phase)
{
    current_phase = phase;
    if (phase == Phase::ending)
        held_boxes.clear();
    else if (phase == Phase::running)
        schedule_held();
}

Avrel_tcs_box::Phase Avrel_tcs_box::phase()
{
    return current_phase;
}

void Avrel_tcs_box::reset()
{
    held_boxes.clear();
    current_phase = Phase::running;
}

int Avrel_tcs_box::held_count()
{
    return held_boxes.size();
}

Avrel_tcs_box::Held::Held() : was_open(box_open)
{
    box_open = true;
}

Avrel_tcs_box::Held::~Held()
{
    box_open = was_open;
    if (!box_open)
        schedule_held();
}

QString Avrel_tcs_box::naming_host(const QString &host, const QString &text)
{
    if (host.isEmpty() || text.contains(host))
        return text;
    return tr("TCS web host %1: %2").arg(host, text);
}
