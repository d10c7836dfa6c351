#pragma once

#include "objects/avrel_object.h"
#include "sky/horizon_reply.h"
#include "sky/sky_projection.h"

#include <QFrame>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QString>

class QMouseEvent;
class QPaintEvent;
class Avrel_list;
class Ui_Avrel_sky;

// The sky window: the visible hemisphere with its grid, the horizon
// profile, the telescope and every entry of the objects list. It holds
// pointers to the shared list and the telescope record and reads them on
// every repaint; nothing is drawn ahead of time.
class Avrel_sky : public QFrame
{
    Q_OBJECT

public:
    // Asks for the direct horizon at once and for the reverse one 500 ms
    // later.
    Avrel_sky(QWidget *parent, Avrel_objects *objects_list, Avrel_object *telescope);
    ~Avrel_sky() override;

    // Called once by the main window after both windows exist.
    void set_list_window(Avrel_list *list_window);
    void set_view_krv(bool on);
    void set_az_grid(bool on);
    // Store the flag only; the state polling repaints through
    // telescope_changed().
    void set_tel_flip(bool flipped);
    void set_state_ok(bool ok);
    void telescope_changed();
    void list_changed();
    void select_object(int index);
    void retranslate();
    void request_horizon(bool direct);

    Avrel_sky_point sky_to_widget(double azimuth, double zenith_distance) const;
    void update_object_positions();

    int selected_index() const { return selected; }
    int chart_side() const { return chart_size; }
    int horizon_count(bool direct) const { return direct ? direct_count : reverse_count; }
    const Avrel_horizon_points &horizon_points(bool direct) const
    {
        return direct ? direct_horizon : reverse_horizon;
    }
    // The horizon's zenith distance in degrees at an azimuth in degrees
    // (the chart's convention) for the telescope's present side; 90 while
    // no profile has loaded.
    double present_horizon_zenith(double azimuth) const;
    // Draws the objects' circles one by one instead of stamping them; the
    // picture must not change, which the tests check with this.
    void set_reference_drawing(bool on) { reference_drawing = on; }

protected slots:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;

private slots:
    void get_horizon_line();
    void get_horizon_finish();
    void get_horizon_error(QNetworkReply::NetworkError code);

private:
    void paint_hadec_grid(QPainter &painter, QPen &black_pen, QPen &gray_pen);
    void paint_az_grid(QPainter &painter, int centre);
    // Sends the reverse horizon request held back while the direct one was
    // pending.
    void send_waiting_horizon();

    Ui_Avrel_sky *form = nullptr;
    Avrel_list *list_window = nullptr;
    int chart_size = 550;
    int second_size = 550;
    Avrel_objects *objects = nullptr;
    int selected = -1;
    Avrel_object *telescope = nullptr;
    bool default_view = true;
    bool krv_view = false;
    bool az_grid = false;
    bool hadec_grid = true;
    bool tel_flipped = false;
    bool state_ok = false;
    QString tcs_host;
    QNetworkAccessManager network;
    QNetworkReply *horizon_reply = nullptr;
    // The pending reply answers the direct request.
    bool horizon_pending_direct = false;
    // The reverse request waits for the direct one to end.
    bool reverse_after_direct = false;
    Avrel_horizon_points direct_horizon;
    Avrel_horizon_points reverse_horizon;
    int direct_count = 0;
    int reverse_count = 0;
    // The reply whose error box is open: its finish notification, handled
    // inside the box, must not delete it under the signal that opened it.
    QNetworkReply *reply_in_error_box = nullptr;
    bool reference_drawing = false;
};
