#include "app/avrel_obj_list.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    Avrel_Obj_List window;
    window.show();
    return application.exec();
}
