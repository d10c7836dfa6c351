// SPDX-License-Identifier: GPL-3.0-or-later
// The About and Help windows as the main window creates and shows them,
// and the window icon read from beside the executable.

#include "app/avrel_about.h"
#include "app/avrel_help.h"
#include "app/avrel_obj_list.h"
#include "app/avrel_obj_list_form.h"

#include <QAction>
#include <QApplication>
#include <QIcon>
#include <QMessageBox>

void Avrel_Obj_List::create_about_and_help()
{
    about_window = new Avrel_about;
    about_window->rebuild_about_text();
    about_window->hide();
    about_window->setWindowModality(Qt::ApplicationModal);
    about_window->setWindowFlags(Qt::Dialog);

    help_window = new Avrel_help;
    help_window->show_help_file(app_dir + QLatin1Char('/') + app_name + QStringLiteral("_en_US.html"));
    help_window->hide();
}

void Avrel_Obj_List::set_application_icon()
{
    app_dir = QCoreApplication::applicationDirPath();
    app_name = QCoreApplication::applicationName();
    // A missing file gives a null icon, which Qt simply does not show.
    QApplication::setWindowIcon(QIcon(app_dir + QLatin1Char('/') + app_name + QStringLiteral(".png")));
}

void Avrel_Obj_List::on_actionAbout_Qt_triggered()
{
    QMessageBox::aboutQt(nullptr);
}

void Avrel_Obj_List::on_actionAbout_triggered()
{
    about_window->show();
}

void Avrel_Obj_List::on_actionHelp_triggered()
{
    help_window->show();
    help_window->go_to_anchor(QStringLiteral("begin"));
}
