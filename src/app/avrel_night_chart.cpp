// SPDX-License-Identifier: GPL-3.0-or-later
#include "avrel_night_chart.h"

#include "objects/sidereal_time.h"

#include <QDateTime>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace {

// Draws a night from sunset to sunrise as a chart of altitude against time, with twilight bands,
// an hour grid, the Moon, an object's track and a line for the present moment. The setters store
// their data and ask for a repaint; paintEvent() then draws from the background up, so later
// layers cover earlier ones. All layers share x_of() and y_of(), which map time and altitude into
// plot_area(). Without a night of at least two instants the widget shows just its background.
constexpr qint64 hour_ms = 3600 * 1000;

// Shades from the day's end into darkness.
const QColor day_colour(0xd8, 0xe8, 0xf8);
// Fills sunset to sunrise, but stays visible only up to civil dusk and after civil dawn, where the
// next band doesn't cover it.
const QColor civil_colour(0xa8, 0xc0, 0xe0);
const QColor nautical_colour(0x70, 0x88, 0xb8);
const QColor astronomical_colour(0x48, 0x58, 0x88);
const QColor dark_colour(0x20, 0x28, 0x48);

} // namespace

Avrel_night_chart::Avrel_night_chart(QWidget *parent) : QWidget(parent)
{
    setMinimumSize(300, 160);
}

// Keeps the pointer, not a copy: the night must stay alive while it is set here. Null empties the
// chart.
void Avrel_night_chart::set_context(const Avrel_night_context *night)
{
    context = night;
    update();
}

// The altitudes are matched by index to the context's instants, so a track has to be computed for
// the same night.
void Avrel_night_chart::set_track(const Avrel_altitude_track &altitudes, const QString &name)
{
    track = altitudes;
    track_name = name;
    update();
}

void Avrel_night_chart::clear_track()
{
    track = Avrel_altitude_track();
    track_name.clear();
    update();
}

// Milliseconds on the same scale as the night's sunset and sunrise, with which it is compared.
void Avrel_night_chart::set_now(qint64 now_ms)
{
    now = now_ms;
    update();
}

// The margins grow with the font: altitudes go on the left, airmasses on the right, hours below.
// With a text height of 16 in a 300 by 160 widget the plot spans x 56 to 244 and y 8 to 131.2.
QRectF Avrel_night_chart::plot_area() const
{
    const int text = fontMetrics().height();
    return QRectF(QPointF(3.5 * text, 0.5 * text), QPointF(width() - 3.5 * text, height() - 1.8 * text));
}

double Avrel_night_chart::x_of(qint64 ms) const
{
    const QRectF area = plot_area();
    // Without a night of positive length everything falls on the left edge, which also avoids a
    // division by zero.
    if (!context || context->night.sunrise <= context->night.sunset)
        return area.left();
    // In a night of 10 hours, 2.5 hours after sunset gives 0.25, a quarter of the way across.
    // Times outside the night are not clamped and land outside the plot.
    const double fraction = double(ms - context->night.sunset) / double(context->night.sunrise - context->night.sunset);
    return area.left() + fraction * area.width();
}

double Avrel_night_chart::y_of(double altitude) const
{
    const QRectF area = plot_area();
    // Screen y grows downward, so altitude is taken off the bottom: in a plot 300 high, 30 degrees
    // lies 100 above it. Negative altitudes fall below the plot.
    return area.bottom() - altitude / 90.0 * area.height();
}

void Avrel_night_chart::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), palette().window());
    if (!context || context->instants.size() < 2)
        return;
    painter.setRenderHint(QPainter::Antialiasing, true);
    paint_twilight(painter);
    paint_grid(painter);

    const QRectF area = plot_area();
    // The clip cuts off the parts of the curves below the horizon; restore() lifts it again before
    // the name is drawn.
    painter.save();
    painter.setClipRect(area);
    // The Moon thin and pale; the horizon at the object's azimuth dashed
    // under its altitude, so that the time above the real horizon shows.
    painter.setPen(QPen(QColor(0xe0, 0xe0, 0xa0), 1.0));
    paint_curve(painter, context->moon_altitude);
    // Without a track the Moon is still drawn, but neither of the object's two curves.
    if (!track.altitude.empty()) {
        painter.setPen(QPen(QColor(0xff, 0x80, 0x40), 1.5, Qt::DashLine));
        paint_curve(painter, track.horizon_altitude);
        painter.setPen(QPen(QColor(0x40, 0xff, 0x60), 2.5));
        paint_curve(painter, track.altitude);
    }
    // Outside the night there is no line, rather than one at the edge.
    if (now >= context->night.sunset && now <= context->night.sunrise) {
        painter.setPen(QPen(QColor("Red"), 1.5));
        const double x = x_of(now);
        painter.drawLine(QPointF(x, area.top()), QPointF(x, area.bottom()));
    }
    painter.restore();

    if (!track_name.isEmpty()) {
        painter.setPen(Qt::white);
        painter.drawText(area.adjusted(6, 4, -6, -4), Qt::AlignTop | Qt::AlignLeft, track_name);
    }
}

void Avrel_night_chart::paint_twilight(QPainter &painter)
{
    const QRectF area = plot_area();
    const Avrel_night &night = context->night;
    painter.fillRect(area, day_colour);
    // Each band from its dusk to its dawn, darker ones over lighter ones.
    const struct
    {
        std::optional<qint64> dusk, dawn;
        QColor colour;
    } bands[] = {{night.sunset, night.sunrise, civil_colour},
                 {night.civil_dusk, night.civil_dawn, nautical_colour},
                 {night.nautical_dusk, night.nautical_dawn, astronomical_colour},
                 {night.astronomical_dusk, night.astronomical_dawn, dark_colour}};
    for (const auto &band : bands) {
        // A night that never gets dark enough has no such dusk or dawn; the lighter band beneath
        // then stays visible.
        if (!band.dusk || !band.dawn)
            continue;
        painter.fillRect(QRectF(QPointF(x_of(*band.dusk), area.top()), QPointF(x_of(*band.dawn), area.bottom())),
                         band.colour);
    }
}

void Avrel_night_chart::paint_grid(QPainter &painter)
{
    const QRectF area = plot_area();
    const int text = fontMetrics().height();
    painter.setPen(QPen(QColor(255, 255, 255, 70), 1.0));
    for (int altitude = 0; altitude <= 90; altitude += 15) {
        const double y = y_of(altitude);
        painter.drawLine(QPointF(area.left(), y), QPointF(area.right(), y));
    }
    painter.setPen(palette().windowText().color());
    for (int altitude = 0; altitude <= 90; altitude += 15) {
        const double y = y_of(altitude);
        painter.drawText(QRectF(0, y - text, area.left() - 4, 2 * text), Qt::AlignRight | Qt::AlignVCenter,
                         QString::number(altitude) + QChar(0x00B0));
        // Below 15 degrees the airmass climbs steeply, so the lines at 0 and above it up to 15
        // start their labels there.
        if (altitude >= 15) {
            painter.drawText(QRectF(area.right() + 4, y - text, 3.5 * text, 2 * text), Qt::AlignLeft | Qt::AlignVCenter,
                             QString::number(pickering_airmass(altitude), 'f', 2));
        }
    }

    // Whole hours of the site's time along the bottom.
    const Avrel_night &night = context->night;
    const qint64 offset = qint64(site_utc_offset_seconds) * 1000;
    // Rounds up to a whole hour in site time, then goes back to UTC. With an offset of 3 hours, a
    // sunset at 17:20 UTC is 20:20 at the site, so the first line is 21:00, or 18:00 UTC. A sunset
    // exactly on the hour starts at the next one.
    const qint64 first = ((night.sunset + offset) / hour_ms + 1) * hour_ms - offset;
    const double label_width = fontMetrics().horizontalAdvance(QStringLiteral("00:00")) * 1.5;
    // Far enough left that the first hour always gets its label.
    double last_label = -1e9;
    for (qint64 at = first; at < night.sunrise; at += hour_ms) {
        const double x = x_of(at);
        painter.setPen(QPen(QColor(255, 255, 255, 70), 1.0));
        painter.drawLine(QPointF(x, area.top()), QPointF(x, area.bottom()));
        // The hour keeps its line but loses a label that would crowd the last one. With a label
        // width of 60 and hours 25 apart, every third hour is labelled.
        if (x - last_label < label_width)
            continue;
        last_label = x;
        painter.setPen(palette().windowText().color());
        // Formatted with the site's fixed offset, so the computer's own time zone has no
        // influence.
        const QString label = QDateTime::fromMSecsSinceEpoch(at, Qt::OffsetFromUTC, site_utc_offset_seconds)
                                  .toString(QStringLiteral("HH:mm"));
        painter.drawText(QRectF(x - label_width / 2, area.bottom() + 2, label_width, text), Qt::AlignCenter, label);
    }
    painter.setPen(palette().windowText().color());
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(area);
}

// Draws with the pen the caller has set. The shorter of the two lists decides the number of
// points, and an empty one draws nothing.
void Avrel_night_chart::paint_curve(QPainter &painter, const std::vector<double> &altitudes)
{
    const std::vector<qint64> &instants = context->instants;
    const size_t count = std::min(altitudes.size(), instants.size());
    QPainterPath path;
    for (size_t i = 0; i < count; ++i) {
        // Limits deep negative altitudes: -40 is drawn as -5, which is still below the plot and so
        // clipped away.
        const QPointF point(x_of(instants[i]), y_of(std::max(altitudes[i], -5.0)));
        if (i == 0)
            path.moveTo(point);
        else
            path.lineTo(point);
    }
    painter.drawPath(path);
}
