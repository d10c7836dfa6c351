// SPDX-License-Identifier: GPL-3.0-or-later
#include "tcs_box.h"

#include <QMessageBox>

namespace {

bool box_open = false;
Avrel_tcs_box::Phase current_phase = Avrel_tcs_box::Phase::running;

} // namespace

bool Avrel_tcs_box::show(QWidget *parent, const QString &host, const QString &title, const QString &text,
                         Kind kind)
{
    if (box_open || current_phase == Phase::ending)
        return false;
    if (kind == Kind::horizon && current_phase == Phase::starting)
        return false;
    box_open = true;
    // The text comes from the TCS: shown as it is, never read as markup.
    QMessageBox box(QMessageBox::Warning, title, naming_host(host, text), QMessageBox::Ok, parent);
    box.setTextFormat(Qt::PlainText);
    box.exec();
    box_open = false;
    return true;
}

bool Avrel_tcs_box::is_open()
{
    return box_open;
}

void Avrel_tcs_box::set_phase(Phase phase)
{
    current_phase = phase;
}

Avrel_tcs_box::Phase Avrel_tcs_box::phase()
{
    return current_phase;
}

QString Avrel_tcs_box::naming_host(const QString &host, const QString &text)
{
    if (host.isEmpty() || text.contains(host))
        return text;
    return tr("TCS web host %1: %2").arg(host, text);
}
