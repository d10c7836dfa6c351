// SPDX-License-Identifier: GPL-3.0-or-later
#include "avrel_obj_list.h"

#include "app/avrel_obj_list_form.h"
#include "app/eye_icon.h"
#include "app/label_tips.h"
#include "list/avrel_list.h"
#include "list/lst_recovery.h"
#include "objects/coordinate_text.h"
#include "objects/platform.h"
#include "objects/sidereal_time.h"
#include "sky/avrel_sky.h"
#include "tcs/console.h"
#include "tcs/console_log.h"
#include "tcs/host_test.h"
#include "tcs/tcs_box.h"
#include "tcs/tcs_settings.h"

#include <QAction>
#include <QCoreApplication>
#include <QDateTime>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSysInfo>
#include <QTimer>

namespace {

// Starts and ends the main window, fills its coordinates form and handles the menu items that show
// or change the list and sky windows. Construction depends on its order: the log opens first, the
// shared telescope and list objects exist before the windows that receive them, and the start
// lines come last. Destruction cuts off outstanding replies before the form goes and closes the
// log at the end. The set_object overloads build on each other, from coordinates alone up to name
// and epoch.
const QString gray_button_style = QStringLiteral("color: gray;");

// Moves a shown top-level window so that its frameless geometry starts at
// the given corner, whatever its size.
void place_window(QWidget *window, const QPoint &corner)
{
    // geometry() leaves out the window manager's frame, so the corner given is that of the
    // content, and the size is kept.
    QRect frame = window->geometry();
    frame.moveTopLeft(corner);
    window->setGeometry(frame);
}

void toggle_visible(QWidget *window)
{
    window->setVisible(!window->isVisible());
}

} // namespace

Avrel_Obj_List::Avrel_Obj_List(QWidget *parent) : QMainWindow(parent), form(new Ui_Avrel_Obj_List)
{
    read_clock.invalidate();

    // Once, before anything uses them: the log masks the guest password.
    tcs_settings = read_tcs_settings();
    open_tcs_log();

    form->setupUi(this);
    // Labels of the fixed form that cut their text show it whole as a tooltip.
    (new Avrel_label_tips(this))->watch_labels(this);

    install_start_translators();
    create_about_and_help();

    tcs_host = new QString(tcs_settings.host);

    telescope = new Avrel_object;
    telescope->name = QStringLiteral("Telescope");

    objects_list = new Avrel_objects;

    // The sky window asks for its horizon before the users list is asked
    // for; should the host be unreachable, the users list's box speaks.
    Avrel_tcs_box::set_phase(Avrel_tcs_box::Phase::starting);
    create_list_and_sky_windows();
    create_night_plan();
    // Sees the window manager closing whichever window is the last one.
    QCoreApplication::instance()->installEventFilter(this);

    start_tcs_link();

    form->avrel_host_lab->setText(*tcs_host);

    set_application_icon();

    form->avrel_show_pass_btn->setIcon(eye_icon());

    password = tcs_settings.guest_password;
    user_name = QStringLiteral("guest");
    chosen_user = QStringLiteral("guest");
    name = QStringLiteral("Unknown");

    for (QPushButton *button : {form->avrel_send_btn, form->avrel_stop_btn, form->avrel_slew_btn}) {
        button->setEnabled(false);
        button->setStyleSheet(gray_button_style);
    }

    ra2000_text = QStringLiteral("00:00:00.0");
    dec2000_text = QStringLiteral("+00:00:00.0");
    pa_text = QStringLiteral("0.0");
    tcs_mode = QStringLiteral("Off");
    shown_tcs_mode = QStringLiteral("Off");
    tel_mode = QStringLiteral("Unknown");
    shown_tel_mode = QStringLiteral("Unknown");

    clock_sidereal_time();

    write_start_lines();
    write_settings_lines();
    name_recovery_files();
}

Avrel_Obj_List::~Avrel_Obj_List()
{
    console_out_line(QStringLiteral("Avrel_Obj_List stop ") + log_time_stamp());
    // Replies still outstanding are deleted with the network access manager
    // below; none of their notifications may reach a window without a form.
    for (QNetworkReply *reply : {get_reply, send_reply, users_reply}) {
        if (reply)
            disconnect(reply, nullptr, this, nullptr);
    }
    form.reset();
    Avrel_tcs_box::reset();
    close_tcs_log();
    delete tcs_host;
}

void Avrel_Obj_List::create_list_and_sky_windows()
{
    list_window = new Avrel_list(nullptr, objects_list);
    sky_window = new Avrel_sky(nullptr, objects_list, telescope, tcs_settings);

    list_window->set_sky_window(sky_window);
    list_window->set_receiver(this);
    // While the list window reads or saves, the list cannot change, and
    // Quit waits until it has.
    list_window->set_busy_listener([this](bool busy) {
        for (QAction *action :
             {form->actionClear_list, form->actionRead_and_Add_list, form->actionSave_list, form->actionInsert_Object,
              form->actionAdd_Object, form->actionRemove_Object, form->actionInsert_Comment, form->actionQuit})
            action->setEnabled(!busy);
    });

    list_window->show();
    place_window(list_window, QPoint(100, 10));

    sky_window->set_list_window(list_window);
    sky_window->show();
    sky_window->set_view_krv(false);
    sky_window->set_az_grid(false);
    place_window(sky_window, QPoint(300, 100));
}

void Avrel_Obj_List::write_start_lines()
{
    console_out_line(QStringLiteral("Avrel_Obj_List start ") + log_time_stamp());
    console_out_line(QStringLiteral("stime=") + ra_to_text(sidereal_time));
    telescope->no_coords = false;

    const QString machine_host = QSysInfo::machineHostName();
    const QStringList arguments = QCoreApplication::arguments();
    const Avrel_host_test test = host_test(machine_host, *tcs_host, arguments);
    // Kept for running_on_tcs_host and running_not_local, which answer from this one test.
    on_tcs_host = test.on_tcs_host;
    not_local = test.not_local;
    console_out_line(host_line(machine_host, QSysInfo::productType(), test, arguments));
}

void Avrel_Obj_List::write_settings_lines()
{
    for (const QString &refused : qAsConst(tcs_settings.refusals))
        console_err_tcs_line(refused);
    console_err_tcs_line(tcs_settings_line(tcs_settings));
}

void Avrel_Obj_List::name_recovery_files()
{
    const QString folder = recovery_folder();
    if (!QFileInfo(folder).isDir())
        return;
    make_private_folder(folder);
    make_private_files_in(folder);
    const QString line = recovery_files_line(kept_recovery_files(folder, QDateTime::currentDateTimeUtc().date()),
                                             folder);
    if (!line.isEmpty())
        console_err_tcs_line(line);
}

void Avrel_Obj_List::set_object(const QString &ra_value, const QString &dec_value)
{
    form->avrel_ra_edt->setText(ra_value);
    form->avrel_decl_edt->setText(dec_value);
    // Name and epoch are emptied so that those of an earlier object don't stay beside the new
    // coordinates. The longer overloads fill them in after this call.
    form->avrel_obj_edt->clear();
    form->avrel_epoch_edt->clear();
    if (isHidden())
        show();
}

void Avrel_Obj_List::set_object(const QString &name_text, const QString &ra_value, const QString &dec_value)
{
    // The class name in the call bypasses virtual dispatch, so a derived override can't change
    // this step. An empty name leaves the field cleared.
    Avrel_Obj_List::set_object(ra_value, dec_value);
    if (!name_text.isEmpty())
        form->avrel_obj_edt->setText(name_text);
}

void Avrel_Obj_List::set_object(const QString &name_text, const QString &ra_value, const QString &dec_value,
                                const QString &epoch_value)
{
    Avrel_Obj_List::set_object(name_text, ra_value, dec_value);
    form->avrel_epoch_edt->setText(epoch_value);
}

void Avrel_Obj_List::on_actionAvrel_List_triggered()
{
    toggle_visible(list_window);
}

void Avrel_Obj_List::on_actionAvrel_Sky_triggered()
{
    toggle_visible(sky_window);
}

void Avrel_Obj_List::on_actionViewAvrel_triggered(bool checked)
{
    // Passes on the menu item's own check state instead of toggling, so the view can't drift from
    // the menu.
    sky_window->set_view_krv(checked);
}

void Avrel_Obj_List::on_actionAZGrid_triggered(bool checked)
{
    sky_window->set_az_grid(checked);
}

void Avrel_Obj_List::on_avrel_passwd_edt_editingFinished()
{
    // Editing the password applies nothing: only the Set button does.
}
