#include "avrel_sky.h"

#include "list/avrel_list.h"
#include "objects/horizontal.h"
#include "objects/target_altitude.h"
#include "objects/sidereal_time.h"
#include "sky/avrel_sky_form.h"
#include "sky/sky_markers.h"
#include "sky/sky_pick.h"
#include "sky/sky_texts.h"
#include "tcs/console.h"
#include "tcs/tcs_reply.h"
#include "tcs/tcs_request.h"
#include "tcs/tcs_settings.h"

#include <QFont>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPointer>
#include <QTimer>
#include <QVector>

#include <algorithm>
#include <cmath>

namespace {

// Lowest declination of the grid: the site's southern horizon.
constexpr double grid_lowest_dec = -46.345194444444445;

void draw_segment(QPainter &painter, const Avrel_sky_point &from, const Avrel_sky_point &to)
{
    if (from.ok && to.ok)
        painter.drawLine(from.x, from.y, to.x, to.y);
}

} // namespace

Avrel_sky::Avrel_sky(QWidget *parent, Avrel_objects *objects_list, Avrel_object *telescope_record)
    : QFrame(parent), form(new Ui_Avrel_sky), objects(objects_list), telescope(telescope_record)
{
    form->setupUi(this);
    // The telescope's lines begin right of the disc's rim, where a 550-pixel
    // chart leaves 80 to 150 pixels; at 8 points they fit. Painting scales
    // the font with the chart.
    QFont chart_font = font();
    chart_font.setPointSizeF(8.0);
    setFont(chart_font);
    chart_size = width();
    second_size = height();
    selected = -1;
    horizon_reply = nullptr;
    direct_count = 0;
    reverse_count = 0;
    default_view = true;
    krv_view = false;
    az_grid = false;
    hadec_grid = true;
    tel_flipped = false;
    state_ok = false;
    tcs_host = tcs_host_setting();
    request_horizon(true);
    QTimer::singleShot(500, this, &Avrel_sky::get_horizon_line);
}

Avrel_sky::~Avrel_sky()
{
    delete form;
}

void Avrel_sky::set_list_window(Avrel_list *list)
{
    list_window = list;
}

void Avrel_sky::set_view_krv(bool on)
{
    krv_view = on;
    default_view = !on;
    update();
}

void Avrel_sky::set_az_grid(bool on)
{
    az_grid = on;
    hadec_grid = !on;
    update();
}

void Avrel_sky::set_tel_flip(bool flipped)
{
    tel_flipped = flipped;
}

double Avrel_sky::present_horizon_zenith(double azimuth) const
{
    return present_horizon_zenith_at(direct_horizon, direct_count, reverse_horizon, reverse_count,
                                     tel_flipped, azimuth);
}

void Avrel_sky::set_state_ok(bool ok)
{
    state_ok = ok;
}

void Avrel_sky::telescope_changed()
{
    if (sidereal_time < 0.0)
        return;
    if (objects->isEmpty()) {
        selected = -1;
        if (state_ok)
            update();
        return;
    }
    if (!telescope->no_coords || state_ok)
        update();
}

void Avrel_sky::list_changed()
{
    if (objects->isEmpty()) {
        selected = -1;
        return;
    }
    if (selected >= objects->size())
        selected = objects->size() - 1;
    if (!telescope->no_coords && sidereal_time >= 0.0)
        update();
}

void Avrel_sky::select_object(int index)
{
    if (index < 0 || objects->isEmpty())
        selected = -1;
    else
        selected = std::min(index, objects->size() - 1);
    update();
}

void Avrel_sky::retranslate()
{
    form->retranslateUi(this);
}

Avrel_sky_point Avrel_sky::sky_to_widget(double azimuth, double zenith_distance) const
{
    return sky_projection(chart_size, krv_view, azimuth, zenith_distance);
}

void Avrel_sky::update_object_positions()
{
    ::update_object_positions(*objects, chart_size, krv_view);
}

void Avrel_sky::paint_hadec_grid(QPainter &painter, QPen &black_pen, QPen &gray_pen)
{
    Avrel_sky_point previous;

    painter.setPen(black_pen);
    for (int h = 0; h < 24; ++h) {
        double dec = 90.0;
        double z = 0.0;
        do {
            const Avrel_horizontal position = hour_angle_to_horizontal(h, dec);
            z = position.zenith_distance;
            if (z > 90.0)
                break;
            const Avrel_sky_point point = sky_to_widget(position.azimuth * 3600.0, z * 3600.0);
            if (dec < 76.0 || (dec < 81.0 && h % 2 == 0) || (dec < 86.0 && h % 6 == 0))
                draw_segment(painter, previous, point);
            previous = point;
            dec -= z < 78.0 ? 5.0 : 1.0;
        } while (dec > grid_lowest_dec && z < 89.0);
    }

    double dec = 85.0;
    do {
        painter.setPen(std::fabs(dec) < 0.1 ? black_pen : gray_pen);
        double ha = 0.0;
        double z = 0.0;
        do {
            const Avrel_horizontal position = hour_angle_to_horizontal(ha, dec);
            z = position.zenith_distance;
            if (z > 90.0)
                break;
            const Avrel_sky_point point = sky_to_widget(position.azimuth * 3600.0, z * 3600.0);
            if (ha > 0.1)
                draw_segment(painter, previous, point);
            previous = point;
            ha += z < 78.0 ? 0.5 : 0.1;
        } while (!(ha > 12.1) && z < 89.0);

        ha = 23.999;
        do {
            const Avrel_horizontal position = hour_angle_to_horizontal(ha, dec);
            z = position.zenith_distance;
            if (z > 90.0)
                break;
            const Avrel_sky_point point = sky_to_widget(position.azimuth * 3600.0, z * 3600.0);
            if (ha < 23.9)
                draw_segment(painter, previous, point);
            previous = point;
            ha -= z < 78.0 ? 0.5 : 0.1;
        } while (!(ha < 11.9) && z < 89.0);

        dec -= dec > 81.0 ? 5.0 : 10.0;
    } while (dec > grid_lowest_dec);
}

void Avrel_sky::paint_az_grid(QPainter &painter, int centre)
{
    static const int circles[] = {5, 10, 20, 30, 40, 50, 60, 70, 80};
    for (int zenith : circles) {
        const Avrel_sky_point rim = sky_to_widget(324000.0, zenith * 3600.0);
        if (!rim.ok)
            continue;
        const int r = rim.x - centre;
        painter.drawEllipse(QRect(centre - r, centre - r, 2 * r, 2 * r));
    }
    for (int azimuth = 0; azimuth < 360; azimuth += 10) {
        const int from = azimuth % 90 == 0 ? 5 : azimuth % 30 == 0 ? 10 : 20;
        draw_segment(painter, sky_to_widget(azimuth * 3600.0, from * 3600.0),
                     sky_to_widget(azimuth * 3600.0, 90.0 * 3600.0));
    }
}

void Avrel_sky::paintEvent(QPaintEvent *)
{
    if (height() < 100)
        return;

    const int d = std::min(width(), height());
    chart_size = d;
    second_size = d;
    const Avrel_marker_sizes marker = marker_sizes(d);
    const double radius = d / 180.0 * 90.0;
    const int centre = d / 2;

    QPainter painter(this);
    QFont font = painter.font();
    if (font.pointSizeF() >= 0.0) {
        const double size = font.pointSizeF() * d / 550.0;
        if (size > 0.0)
            font.setPointSizeF(size);
    } else if (font.pixelSize() > 0) {
        font.setPixelSize(std::max(1, static_cast<int>(d / 550.0 * font.pixelSize() + 0.5)));
    }
    painter.setFont(font);

    QPen black_pen(QColor(0, 0, 0), 1, Qt::SolidLine);
    QPen gray_pen(QColor(0x80, 0x80, 0x80), 1, Qt::SolidLine);

    painter.setPen(black_pen);
    painter.setBrush(QBrush(QColor(QStringLiteral("White")), Qt::SolidPattern));
    const int disc = static_cast<int>(radius + 0.5);
    painter.drawEllipse(QRect(centre - disc, centre - disc, 2 * disc, 2 * disc));
    painter.setBrush(Qt::NoBrush);

    if (az_grid) {
        painter.setPen(black_pen);
        paint_az_grid(painter, centre);
    } else {
        paint_hadec_grid(painter, black_pen, gray_pen);
    }

    const int line = static_cast<int>(second_size * 0.028);
    const int marker_pen_width = d > 449 ? 2 : 1;

    if (state_ok && !telescope->no_coords && sidereal_time >= 0.0) {
        const Avrel_sky_point at = sky_to_widget(telescope->azimuth, telescope->zenith_distance);
        telescope->screen_x = at.ok ? at.x : -1;
        telescope->screen_y = at.ok ? at.y : -1;
        gray_pen.setColor(QColor(QStringLiteral("Red")));
        gray_pen.setWidth(marker_pen_width);
        painter.setPen(gray_pen);
        if (at.ok) {
            const int x = at.x;
            const int y = at.y;
            const int g = marker.gap;
            const int l = marker.arm;
            painter.drawLine(x - g, y, x - l, y);
            painter.drawLine(x + g, y, x + l, y);
            painter.drawLine(x, y - g, x, y - l);
            painter.drawLine(x, y + g, x, y + l);
            painter.drawEllipse(QRect(x - marker.circle_offset, y - marker.circle_offset,
                                      6 * marker.radius, 6 * marker.radius));
        }

        const QStringList texts = telescope_texts(*telescope);
        static const int divisors[5] = {7, 20, 30, 35, 40};
        for (int k = 1; k <= 5; ++k) {
            const int y = k * line;
            const int x = centre + static_cast<int>(std::sqrt(radius * radius - (radius - y) * (radius - y)))
                          + static_cast<int>(radius / divisors[k - 1]);
            painter.drawText(QPoint(x, y), texts.at(k - 1));
        }
    }

    if ((state_ok || !objects->isEmpty()) && (direct_count > 0 || reverse_count > 0)) {
        gray_pen.setColor(QColor(QStringLiteral("Red")));
        gray_pen.setWidth(marker_pen_width);
        painter.setPen(gray_pen);
        Avrel_horizon_points &points = tel_flipped ? reverse_horizon : direct_horizon;
        const int count = tel_flipped ? reverse_count : direct_count;
        for (int i = 0; i < count; ++i) {
            Avrel_horizon_point &point = points[static_cast<size_t>(i)];
            const Avrel_sky_point at = sky_to_widget(point.azimuth * 3600.0, point.zenith_distance * 3600.0);
            point.x = at.x;
            point.y = at.y;
            point.ok = at.ok;
        }
        for (int i = 0; i < count; ++i) {
            const Avrel_horizon_point &from = points[static_cast<size_t>(i)];
            const Avrel_horizon_point &to = points[static_cast<size_t>((i + 1) % count)];
            if (from.ok && to.ok)
                painter.drawLine(from.x, from.y, to.x, to.y);
        }
    }

    black_pen.setWidth(2);
    painter.setPen(black_pen);

    if (!objects->isEmpty() && !telescope->no_coords && sidereal_time >= 0.0) {
        update_object_positions();

        QVector<QPoint> centres;
        centres.reserve(objects->size());
        for (const Avrel_object *entry : qAsConst(*objects)) {
            if (!entry->no_coords && is_visible(*entry))
                centres.append(QPoint(entry->screen_x, entry->screen_y));
        }
        if (reference_drawing)
            draw_object_circles_plain(painter, centres, marker.radius);
        else
            draw_object_circles(painter, centres, marker.radius);

        if (selected >= 0 && selected < objects->size() && !objects->at(selected)->no_coords) {
            const Avrel_object &entry = *objects->at(selected);
            if (is_visible(entry)) {
                gray_pen.setColor(QColor(QStringLiteral("Blue")));
                painter.setPen(gray_pen);
                const int x = entry.screen_x;
                const int y = entry.screen_y;
                const int g = marker.gap;
                const int l = marker.arm;
                painter.drawLine(x - g, y - g, x - l, y - l);
                painter.drawLine(x + g, y + g, x + l, y + l);
                painter.drawLine(x + g, y - g, x + l, y - l);
                painter.drawLine(x - g, y + g, x - l, y + l);
            }

            black_pen.setColor(QColor(QStringLiteral("DarkBlue")));
            black_pen.setWidth(1);
            painter.setPen(black_pen);
            const QStringList texts = selection_texts(entry, sidereal_time);
            painter.drawText(QPoint(5, d - line), entry.name);
            for (int k = 1; k <= 5; ++k)
                painter.drawText(QPoint(5, k * line), texts.at(k - 1));
            painter.drawText(QPoint(5, d - 3 * line), QStringLiteral("Epoch = ") + entry.epoch_text);
        }
    }
}

void Avrel_sky::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    const int x = qRound(event->localPos().x());
    const int y = qRound(event->localPos().y());
    if (!objects->isEmpty() && !telescope->no_coords && sidereal_time >= 0.0) {
        const int index = pick_object(*objects, x, y, chart_size, second_size);
        if (index >= 0) {
            selected = index;
            if (list_window)
                list_window->choose_from_sky(index);
        }
    }
    update();
}

void Avrel_sky::mouseDoubleClickEvent(QMouseEvent *event)
{
    mousePressEvent(event);
}

void Avrel_sky::request_horizon(bool direct)
{
    if (horizon_reply) {
        // The reverse profile asked for while the direct one is on its way
        // goes out as soon as that one has ended, so that a slow script
        // still gives both.
        if (!direct && horizon_pending_direct) {
            reverse_after_direct = true;
            return;
        }
        console_err_line(QStringLiteral("avrel_horizon.%1 read error ").arg(QLatin1String(direct ? "dir" : "rev")));
        return;
    }
    horizon_reply = Avrel_tcs_reply::get(network, horizon_url(tcs_host, direct), tcs_timeout_ms_setting(),
                                         horizon_reply_limit);
    horizon_pending_direct = direct;
    connect(horizon_reply, &QNetworkReply::finished, this, &Avrel_sky::get_horizon_finish);
    connect(horizon_reply, &QNetworkReply::errorOccurred, this, &Avrel_sky::get_horizon_error);
}

void Avrel_sky::get_horizon_line()
{
    request_horizon(false);
}

void Avrel_sky::send_waiting_horizon()
{
    if (!reverse_after_direct || horizon_reply)
        return;
    reverse_after_direct = false;
    request_horizon(false);
}

void Avrel_sky::get_horizon_finish()
{
    QNetworkReply *reply = qobject_cast<QNetworkReply *>(sender());
    if (!horizon_reply || reply != horizon_reply)
        return;

    if (reply->error() == QNetworkReply::NoError) {
        const Avrel_horizon_reply parsed = parse_horizon_reply(reply->readAll());
        Avrel_horizon_points &target = parsed.reverse ? reverse_horizon : direct_horizon;
        for (int i = 0; i < parsed.count; ++i) {
            Avrel_horizon_point point = parsed.points[static_cast<size_t>(i)];
            const Avrel_sky_point at =
                sky_to_widget(point.azimuth * 3600.0, horizon_load_zenith(point.zenith_distance));
            point.x = at.x;
            point.y = at.y;
            point.ok = at.ok;
            target[static_cast<size_t>(i)] = point;
        }
        (parsed.reverse ? reverse_count : direct_count) = parsed.count;
        console_err_line(QStringLiteral("Loading %1 '%2' horizon points.")
                             .arg(QString::number(parsed.count),
                                  parsed.reverse ? QStringLiteral("reverse") : QStringLiteral("direct")));
    }

    reply->close();
    horizon_reply = nullptr;
    if (reply != reply_in_error_box)
        reply->deleteLater();
    send_waiting_horizon();
}

void Avrel_sky::get_horizon_error(QNetworkReply::NetworkError code)
{
    QPointer<QNetworkReply> reply = qobject_cast<QNetworkReply *>(sender());
    if (!reply)
        return;
    // Masked and cut by the request.
    const QString message = reply->errorString();
    console_err_tcs_line(QStringLiteral("Avrel horizon read error %1 ").arg(static_cast<int>(code)) + message);

    QNetworkReply *const previous_in_box = reply_in_error_box;
    reply_in_error_box = reply;
    QMessageBox::warning(this, tcs_host + QStringLiteral(" HTTP error"), message);
    reply_in_error_box = previous_in_box;

    if (!reply)
        return;
    if (reply == horizon_reply)
        horizon_reply = nullptr;
    // Also when the finish notification released it while the box was
    // open: that slot left the deletion to this one.
    reply->deleteLater();
    send_waiting_horizon();
}
