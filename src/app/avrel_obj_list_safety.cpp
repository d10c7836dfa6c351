// What keeps the observer informed before and while the TCS is asked: the
// waiting notice.

#include "app/avrel_obj_list.h"

#include "app/tcs_wait_notice.h"

#include <QStatusBar>

void Avrel_Obj_List::watch_wait(QNetworkReply *reply)
{
    if (!tcs_wait)
        tcs_wait = new Avrel_tcs_wait(statusBar(), this);
    tcs_wait->watch(reply);
}
