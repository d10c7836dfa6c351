// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "objects/avrel_object.h"
#include "objects/objects_list_peers.h"
#include "sky/horizon_reply.h"
#include "sky/sky_grid.h"
#include "sky/sky_markers.h"
#include "sky/sky_pick.h"
#include "sky/sky_positions.h"
#include "sky/sky_projection.h"
#include "tcs/tcs_settings.h"

#include <QFrame>
#include <QImage>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPen>
#include <QString>

class QMouseEvent;
class QPaintEvent;
class Ui_Avrel_sky;

// The sky window: the visible hemisphere with its grid, the horizon
// profile, the telescope and every entry of the objects list. It holds
// pointers to the shared list and the telescope record and reads them on
// every repaint. The disc with its grid and the objects' circles are kept
// drawn between repaints and drawn again only when what they show changed
// (the sidereal time, the list, the size, the view, the grid), so a repaint
// that only moves the telescope's marker costs little; the picture is the
// one that drawing everything afresh gives.
class Avrel_sky : public QFrame, public Avrel_list_chart
{
    Q_OBJECT

public:
    // Asks for the direct horizon at once and for the reverse one 500 ms
    // later, from the TCS web host and with the timeout of settings.
    Avrel_sky(QWidget *parent, Avrel_objects *objects_list, Avrel_object *telescope,
              const Avrel_tcs_settings &settings = read_tcs_settings());
    ~Avrel_sky() override;

    // Called once by the main window after both windows exist.
    void set_list_window(Avrel_chart_list *list_window);
    void set_view_krv(bool on);
    void set_az_grid(bool on);
    // Store the flag only; the state polling repaints through
    // telescope_changed().
    void set_tel_flip(bool flipped);
    void set_state_ok(bool ok);
    void telescope_changed();
    void list_changed() override;
    void select_object(int index) override;
    void retranslate();
    void request_horizon(bool direct);

    Avrel_sky_point sky_to_widget(double azimuth, double zenith_distance) const;
    // Brings every entry's position up to date for the current sidereal
    // time; computes only what can have changed since the last time.
    void update_object_positions();
    // Where the chart last placed entry index (of those it was told of):
    // the centre of its circle, or (-1, -1) for none.
    Avrel_sky_pixel object_pixel(int index) const;
    // How many entries the last position update computed.
    std::size_t positions_computed() const { return positions.computed(); }

    int selected_index() const { return selected; }
    int chart_side() const { return chart_size; }
    int horizon_count(bool direct) const { return direct ? direct_count : reverse_count; }
    const Avrel_horizon_points &horizon_points(bool direct) const { return direct ? direct_horizon : reverse_horizon; }
    // The horizon's zenith distance in degrees at an azimuth in degrees
    // (the chart's convention) for the telescope's present side; 90 while
    // no profile has loaded.
    double present_horizon_zenith(double azimuth) const override;
    // Counts the times the entries' positions were computed; tells the
    // tests that a repaint used what was kept.
    std::uint64_t position_updates() const { return positions.revision(); }
    // Paints everything afresh with the painter alone, as if nothing were
    // kept between repaints: every position computed with
    // equatorial_to_horizontal, one drawEllipse per entry. The picture must
    // be the same, which the tests and benchmarks check with this; what is
    // kept is left alone meanwhile.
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
    // What a repaint's steps share: the chart's size and what follows from
    // it.
    struct Chart_frame
    {
        int size = 0;
        Avrel_marker_sizes marker;
        double radius = 0.0;
        int centre = 0;
        int line = 0;
        int marker_pen_width = 1;
    };
    // The two pens, which the steps recolour and widen in turn.
    struct Chart_pens
    {
        QPen black{QColor(0, 0, 0), 1, Qt::SolidLine};
        QPen gray{QColor(0x80, 0x80, 0x80), 1, Qt::SolidLine};
    };
    // What the kept disc and grid show.
    struct Grid_key
    {
        int size = 0;
        QRect area;
        bool krv = false;
        bool az = false;
        std::vector<Avrel_grid_segment> hadec_lines;
        bool operator==(const Grid_key &other) const;
    };

    // The steps of a repaint, in their order.
    Chart_frame take_chart_size();
    void set_chart_font(QPainter &painter, const Chart_frame &frame);
    void paint_disc_and_grid(QPainter &painter, const Chart_frame &frame, Chart_pens &pens);
    void paint_telescope(QPainter &painter, const Chart_frame &frame, Chart_pens &pens);
    void paint_horizon(QPainter &painter, const Chart_frame &frame, Chart_pens &pens);
    void paint_objects(QPainter &painter, const Chart_frame &frame, Chart_pens &pens);

    void paint_disc(QPainter &painter, const Chart_frame &frame, Chart_pens &pens,
                    const std::vector<Avrel_grid_segment> &hadec_lines);
    void paint_hadec_grid(QPainter &painter, const std::vector<Avrel_grid_segment> &lines, Chart_pens &pens);
    void paint_az_grid(QPainter &painter, int centre);
    // Sends the reverse horizon request held back while the direct one was
    // pending.
    void send_waiting_horizon();
    void paint_object_circles(QPainter &painter, const Chart_frame &frame);
    void paint_selection(QPainter &painter, const Chart_frame &frame, Chart_pens &pens);

    Ui_Avrel_sky *form = nullptr;
    Avrel_chart_list *list_window = nullptr;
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
    int tcs_timeout_ms = 0;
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

    // Kept between repaints.
    Avrel_sky_positions positions;
    Avrel_pick_grid pick_grid;
    std::uint64_t pick_grid_revision = 0;
    bool pick_grid_queued = false;
    Avrel_circle_layer circle_layer;
    std::uint64_t circle_layer_revision = 0;
    QImage grid_layer;
    Grid_key grid_layer_key;
    double grid_layer_sidereal = -1.0;
};
