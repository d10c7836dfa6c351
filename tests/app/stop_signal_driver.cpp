// SPDX-License-Identifier: GPL-3.0-or-later
// Linked with the program's own main() into a copy of the program: once its
// event loop runs, and only when AVREL_TEST_LIST names a list, it reads that
// list into the list window and adds one object from the coordinates form,
// so that the rows are unsaved, prints the added row's text ("row: ...")
// and then "ready" on standard output, and leaves the rest to the program.

#include "list/avrel_list.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QListWidget>

#include <cstdio>

namespace {

QWidget *top_level(const char *name)
{
    for (QWidget *widget : QApplication::topLevelWidgets())
        if (widget->objectName() == QLatin1String(name))
            return widget;
    return nullptr;
}

void make_unsaved_rows()
{
    QWidget *main_window = top_level("Avrel_Obj_List");
    auto *list = qobject_cast<Avrel_list *>(top_level("Avrel_list"));
    if (!main_window || !list) {
        std::puts("no windows");
        std::fflush(stdout);
        return;
    }
    const QString path = qEnvironmentVariable("AVREL_TEST_LIST");
    list->set_open_file_asker([path](QWidget *, const QString &, const QString &, const QString &) { return path; });
    main_window->findChild<QAction *>(QStringLiteral("actionRead_and_Add_list"))->trigger();
    const QList<QPair<const char *, const char *>> fields{{"avrel_obj_edt", "Added"},
                                                          {"avrel_ra_edt", "12:34:56.7"},
                                                          {"avrel_decl_edt", "-01:02:03"},
                                                          {"avrel_epoch_edt", "2000.0"}};
    for (const auto &field : fields)
        main_window->findChild<QLineEdit *>(QLatin1String(field.first))->setText(QLatin1String(field.second));
    main_window->findChild<QAction *>(QStringLiteral("actionAdd_Object"))->trigger();
    auto *rows = list->findChild<QListWidget *>(QStringLiteral("avrel_obj_lst"));
    std::printf("row: %s\n", rows->item(rows->count() - 1)->text().toUtf8().constData());
    std::printf("ready %s\n", list->has_unsaved_rows() ? "unsaved" : "saved");
    std::fflush(stdout);
}

void drive()
{
    if (qEnvironmentVariableIsSet("AVREL_TEST_LIST"))
        QMetaObject::invokeMethod(QCoreApplication::instance(), make_unsaved_rows, Qt::QueuedConnection);
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(drive)
