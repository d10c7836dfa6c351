// SPDX-License-Identifier: GPL-3.0-or-later
#include "avrel_sky.h"

#include "objects/horizontal.h"
#include "objects/number_text.h"
#include "objects/sidereal_time.h"
#include "objects/target_altitude.h"
#include "sky/avrel_sky_form.h"
#include "sky/sky_grid.h"
#include "sky/sky_markers.h"
#include "sky/sky_texts.h"
#include "tcs/console.h"
#include "tcs/tcs_box.h"
#include "tcs/tcs_reply.h"
#include "tcs/tcs_request.h"

#include <QFont>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPointer>
#include <QTimer>
#include <QVector>

#include <algorithm>
#include <cmath>

namespace {

// Draws the spokes of the azimuth grid. One end that did not project drops the whole line: it is
// not clipped at the rim.
void draw_segment(QPainter &painter, const Avrel_sky_point &from, const Avrel_sky_point &to)
{
    if (from.ok && to.ok)
        painter.drawLine(from.x, from.y, to.x, to.y);
}

} // namespace

Avrel_sky::Avrel_sky(QWidget *parent, Avrel_objects *objects_list, Avrel_object *telescope_record,
                     const Avrel_tcs_settings &settings)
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
    // The host and the timeout have to be stored before request_horizon(true) below, which builds
    // its URL and its request from them.
    tcs_host = settings.host;
    tcs_timeout_ms = settings.timeout_ms;
    request_horizon(true);
    QTimer::singleShot(500, this, &Avrel_sky::get_horizon_line);
}

Avrel_sky::~Avrel_sky()
{
    // The constructor allocated the form with new and gave it no Qt parent, so it is freed here by
    // hand.
    delete form;
}

void Avrel_sky::set_list_window(Avrel_chart_list *list)
{
    list_window = list;
}

// The projection, the grid's key and the position update all read krv_view, so a plain update() is
// enough: the next repaint finds by itself which kept drawings no longer fit.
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
    return present_horizon_zenith_at(direct_horizon, direct_count, reverse_horizon, reverse_count, tel_flipped,
                                     azimuth);
}

void Avrel_sky::set_state_ok(bool ok)
{
    state_ok = ok;
}

// Asks for a repaint only when there is something to show. A negative sidereal time means it is
// not set yet, and nothing that depends on it could be placed. With an empty list the telescope's
// state must be good; with entries, known coordinates are enough.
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
    // The chart reads the list again only when told: until then it draws
    // and picks the entries it had.
    positions.recheck();
    if (objects->isEmpty()) {
        selected = -1;
        return;
    }
    // A shortened list moves the selection to its last entry: with index 7 selected and 5 entries
    // left it becomes 4. Without this the index would point past the end.
    if (selected >= objects->size())
        selected = objects->size() - 1;
    // Asked for on the loop's next turn rather than at once: a long read
    // ends in this call, and the first repaint with its entries is long as
    // well; a click on Stop or a state reply waiting meanwhile comes in
    // between instead of after both.
    // The positions are brought up to date on that turn and the circles
    // drawn on the next, so that after a read of 10^6 lines neither turn
    // holds the loop for long.
    if (!telescope->no_coords && sidereal_time >= 0.0)
        QTimer::singleShot(0, this, [this] {
            // The conditions are tested again because the list or the telescope's state may have
            // changed before this turn came. A hidden chart leaves the work to its next repaint,
            // where paint_objects does the same update.
            if (!objects->isEmpty() && !telescope->no_coords && sidereal_time >= 0.0 && isVisible())
                update_object_positions();
            update();
        });
}

// A negative index clears the selection and one past the end takes the last entry, so 9 in a list
// of 4 selects 3. The list window is not told, unlike after a click on the chart.
void Avrel_sky::select_object(int index)
{
    if (index < 0 || objects->isEmpty())
        selected = -1;
    else
        selected = std::min(index, int(objects->size()) - 1);
    update();
}

void Avrel_sky::retranslate()
{
    form->retranslateUi(this);
}

// Both angles are in arcseconds, so callers holding degrees multiply by 3600. The pixel holds for
// the size the last repaint took and for the present view; one kept longer has to be projected
// again after either changes.
Avrel_sky_point Avrel_sky::sky_to_widget(double azimuth, double zenith_distance) const
{
    return sky_projection(chart_size, krv_view, azimuth, zenith_distance);
}

void Avrel_sky::update_object_positions()
{
    // False leaves the pick grid as it is. The chart size used here is the one the last repaint
    // stored.
    if (!positions.update(*objects, chart_size, krv_view, sidereal_time))
        return;
    // The grid follows small moves; after more it is built again when the
    // next press needs it.
    if (pick_grid_revision + 1 == positions.revision() && !positions.moved_all() && !positions.list_revised()) {
        // The moves lead from the previous revision to this one, so they can be applied only when
        // the grid stood exactly one revision back. A grid at 5 with positions at 7 would miss the
        // moves of 6.
        for (const Avrel_sky_positions::Move &move : positions.moves())
            pick_grid.move(move.index, move.from, move.to);
    } else {
        pick_grid.make_stale();
        // Built on the loop's next turn rather than by the next press,
        // which should answer at once.
        if (!pick_grid_queued) {
            // Several updates may come before the loop's next turn; the flag lets them share one
            // queued build.
            pick_grid_queued = true;
            QTimer::singleShot(0, this, [this] {
                pick_grid_queued = false;
                // A mouse press may have built the grid in the meantime, and then there is nothing
                // left to do.
                if (pick_grid.is_stale())
                    pick_grid.build(positions.circles());
            });
        }
    }
    // Recorded in both branches, since the next call compares it with the new revision to learn
    // whether the moves are the only difference.
    pick_grid_revision = positions.revision();
}

Avrel_sky_pixel Avrel_sky::object_pixel(int index) const
{
    // The bound is the number of placed entries, not the size of the list, which may have grown
    // since the last position update.
    if (index < 0 || index >= positions.count())
        return Avrel_sky_pixel();
    return positions.circles()[static_cast<std::size_t>(index)];
}

// The hour angle lines count only when the other grid is off; az is already known to be equal at
// that point. The vector comes last, so a difference in one of the cheap fields spares comparing
// it.
bool Avrel_sky::Grid_key::operator==(const Grid_key &other) const
{
    return size == other.size && area == other.area && krv == other.krv && az == other.az
        && (az || hadec_lines == other.hadec_lines);
}

// Changes the pen only where the colour differs from the segment before. Black, black, gray, gray,
// black takes two changes after the first setPen.
void Avrel_sky::paint_hadec_grid(QPainter &painter, const std::vector<Avrel_grid_segment> &lines, Chart_pens &pens)
{
    bool black = true;
    painter.setPen(pens.black);
    for (const Avrel_grid_segment &line : lines) {
        if (line.black != black) {
            black = line.black;
            painter.setPen(black ? pens.black : pens.gray);
        }
        painter.drawLine(line.x1, line.y1, line.x2, line.y2);
    }
}

void Avrel_sky::paint_az_grid(QPainter &painter, int centre)
{
    static const int circles[] = {5, 10, 20, 30, 40, 50, 60, 70, 80};
    for (int zenith : circles) {
        // 324000 arcseconds are 90 degrees of azimuth. The circle's radius is read off as that
        // point's horizontal distance from the centre, so the circles follow the same projection
        // as everything else on the chart.
        const Avrel_sky_point rim = sky_to_widget(324000.0, zenith * 3600.0);
        if (!rim.ok)
            continue;
        const int r = rim.x - centre;
        painter.drawEllipse(QRect(centre - r, centre - r, 2 * r, 2 * r));
    }
    for (int azimuth = 0; azimuth < 360; azimuth += 10) {
        // Spokes start further out the finer their step, so that they do not crowd together at the
        // zenith: azimuth 90 starts at 5 degrees of zenith distance, 30 at 10 and 40 at 20. Each
        // start lies on one of the circles above.
        const int from = azimuth % 90 == 0 ? 5 : azimuth % 30 == 0 ? 10 : 20;
        draw_segment(painter, sky_to_widget(azimuth * 3600.0, from * 3600.0),
                     sky_to_widget(azimuth * 3600.0, 90.0 * 3600.0));
    }
}

void Avrel_sky::paintEvent(QPaintEvent *)
{
    // A lower window is left unpainted, and chart_size keeps the value of the last real repaint.
    if (height() < 100)
        return;
    // Has to come first: the projection and the position update read chart_size, which this call
    // sets.
    const Chart_frame frame = take_chart_size();
    QPainter painter(this);
    set_chart_font(painter, frame);
    Chart_pens pens;
    // The disc is filled with white, so whatever is painted before it would be covered.
    paint_disc_and_grid(painter, frame, pens);
    paint_telescope(painter, frame, pens);
    paint_horizon(painter, frame, pens);
    // This is the pen of the objects' circles. paint_object_circles takes its width from the
    // painter to work out how far a circle reaches.
    pens.black.setWidth(2);
    painter.setPen(pens.black);
    paint_objects(painter, frame, pens);
}

Avrel_sky::Chart_frame Avrel_sky::take_chart_size()
{
    Chart_frame frame;
    frame.size = std::min(width(), height());
    chart_size = frame.size;
    second_size = frame.size;
    frame.marker = marker_sizes(frame.size);
    // Half the side, kept as a fraction while the centre is a whole pixel: a side of 551 gives a
    // radius of 275.5 and a centre of 275.
    frame.radius = frame.size / 180.0 * 90.0;
    frame.centre = frame.size / 2;
    // The distance between text lines: 550 * 0.028 = 15.4, cut to 15 pixels.
    frame.line = static_cast<int>(second_size * 0.028);
    frame.marker_pen_width = frame.size > 449 ? 2 : 1;
    return frame;
}

void Avrel_sky::set_chart_font(QPainter &painter, const Chart_frame &frame)
{
    QFont font = painter.font();
    // Qt reports a negative point size for a font set in pixels, which the other branch scales
    // instead. Only the painter's font changes, so the scaling does not add up from one repaint to
    // the next: 8 points become 12 at a side of 825.
    if (font.pointSizeF() >= 0.0) {
        const double size = font.pointSizeF() * frame.size / 550.0;
        if (size > 0.0)
            font.setPointSizeF(size);
    } else if (font.pixelSize() > 0) {
        font.setPixelSize(std::max(1, static_cast<int>(frame.size / 550.0 * font.pixelSize() + 0.5)));
    }
    painter.setFont(font);
}

void Avrel_sky::paint_disc(QPainter &painter, const Chart_frame &frame, Chart_pens &pens,
                           const std::vector<Avrel_grid_segment> &hadec_lines)
{
    painter.setPen(pens.black);
    painter.setBrush(QBrush(QColor(QStringLiteral("White")), Qt::SolidPattern));
    const int disc = static_cast<int>(frame.radius + 0.5);
    painter.drawEllipse(QRect(frame.centre - disc, frame.centre - disc, 2 * disc, 2 * disc));
    // Without this the circles drawn later, those of the azimuth grid and the telescope's marker,
    // would be filled white and hide what lies under them.
    painter.setBrush(Qt::NoBrush);
    if (az_grid) {
        painter.setPen(pens.black);
        paint_az_grid(painter, frame.centre);
    } else {
        paint_hadec_grid(painter, hadec_lines, pens);
    }
}

void Avrel_sky::paint_disc_and_grid(QPainter &painter, const Chart_frame &frame, Chart_pens &pens)
{
    // Drawing straight to the painter leaves the kept layer and its key untouched, so a later
    // repaint can still use them.
    if (reference_drawing || !layer_matches_painter(painter)) {
        paint_disc(painter, frame, pens,
                   az_grid ? std::vector<Avrel_grid_segment>() : hadec_grid_segments(frame.size, krv_view));
        return;
    }
    // The disc's rim reaches the pixel at the chart's size; nothing of the
    // grid lies outside the disc.
    Grid_key key;
    key.size = frame.size;
    key.area = rect() & QRect(0, 0, frame.size + 2, frame.size + 2);
    key.krv = krv_view;
    key.az = az_grid;
    if (!az_grid) {
        // A new sidereal time leaves the grid's pixels as they were but
        // for rounding; the layer is drawn again only if a line moved.
        const bool same_lines = !grid_layer.isNull() && !grid_layer_key.az && grid_layer_key.size == key.size
            && grid_layer_key.krv == key.krv && same_bits(grid_layer_sidereal, sidereal_time);
        // With the same size, view and sidereal time the segments are taken from the kept key.
        // Otherwise they are computed, and if they turn out equal the comparison below still
        // spares drawing the layer.
        key.hadec_lines = same_lines ? grid_layer_key.hadec_lines : hadec_grid_segments(frame.size, krv_view);
    }
    if (grid_layer.isNull() || !(key == grid_layer_key)) {
        grid_layer = QImage(key.area.size(), QImage::Format_ARGB32_Premultiplied);
        // A new QImage has undefined pixels, and those outside the disc must let the window's
        // background through.
        grid_layer.fill(Qt::transparent);
        QPainter layer_painter(&grid_layer);
        layer_painter.translate(-key.area.topLeft());
        Chart_pens layer_pens;
        paint_disc(layer_painter, frame, layer_pens, key.hadec_lines);
    }
    // Stored even when the layer was not redrawn. With the new sidereal time beside it, the next
    // repaint at that same time need not compute the segments.
    grid_layer_key = std::move(key);
    grid_layer_sidereal = sidereal_time;
    painter.drawImage(grid_layer_key.area.topLeft(), grid_layer);
    painter.setBrush(Qt::NoBrush);
}

void Avrel_sky::paint_telescope(QPainter &painter, const Chart_frame &frame, Chart_pens &pens)
{
    if (!state_ok || telescope->no_coords || sidereal_time < 0.0)
        return;
    const Avrel_sky_point at = sky_to_widget(telescope->azimuth, telescope->zenith_distance);
    // The pixel is written into the shared telescope record; -1 in both coordinates marks a
    // position that does not project.
    telescope->screen_x = at.ok ? at.x : -1;
    telescope->screen_y = at.ok ? at.y : -1;
    // The gray pen stays red from here on, so the grid, which needs it gray, has to be painted
    // before.
    pens.gray.setColor(QColor(QStringLiteral("Red")));
    pens.gray.setWidth(frame.marker_pen_width);
    painter.setPen(pens.gray);
    if (at.ok) {
        const int x = at.x;
        const int y = at.y;
        const int g = frame.marker.gap;
        const int l = frame.marker.arm;
        painter.drawLine(x - g, y, x - l, y);
        painter.drawLine(x + g, y, x + l, y);
        painter.drawLine(x, y - g, x, y - l);
        painter.drawLine(x, y + g, x, y + l);
        painter.drawEllipse(QRect(x - frame.marker.circle_offset, y - frame.marker.circle_offset,
                                  6 * frame.marker.radius, 6 * frame.marker.radius));
    }

    const QStringList texts = telescope_texts(*telescope);
    static const int divisors[5] = {7, 20, 30, 35, 40};
    const double radius = frame.radius;
    for (int k = 1; k <= 5; ++k) {
        const int y = k * frame.line;
        // Puts the text just outside the rim at height y: the centre, plus half the disc's chord
        // at that height, plus a margin that shrinks from line to line. With a side of 550, radius
        // 275 and y = 15, the chord gives sqrt(275^2 - 260^2) = 89 and the margin 275 / 7 = 39, so
        // x is 275 + 89 + 39 = 403.
        const int x = frame.centre + static_cast<int>(std::sqrt(radius * radius - (radius - y) * (radius - y)))
            + static_cast<int>(radius / divisors[k - 1]);
        painter.drawText(QPoint(x, y), texts.at(k - 1));
    }
}

void Avrel_sky::paint_horizon(QPainter &painter, const Chart_frame &frame, Chart_pens &pens)
{
    if (!(state_ok || !objects->isEmpty()) || (direct_count <= 0 && reverse_count <= 0))
        return;
    pens.gray.setColor(QColor(QStringLiteral("Red")));
    pens.gray.setWidth(frame.marker_pen_width);
    painter.setPen(pens.gray);
    Avrel_horizon_points &points = tel_flipped ? reverse_horizon : direct_horizon;
    const int count = tel_flipped ? reverse_count : direct_count;
    for (int i = 0; i < count; ++i) {
        // A reference, since the pixel is stored in the profile itself. It is computed on each
        // repaint because the size or the view may have changed since the points were loaded.
        Avrel_horizon_point &point = points[static_cast<size_t>(i)];
        const Avrel_sky_point at = sky_to_widget(point.azimuth * 3600.0, point.zenith_distance * 3600.0);
        point.x = at.x;
        point.y = at.y;
        point.ok = at.ok;
    }
    for (int i = 0; i < count; ++i) {
        const Avrel_horizon_point &from = points[static_cast<size_t>(i)];
        // The modulo closes the outline: with 4 points the last line runs from point 3 back to
        // point 0.
        const Avrel_horizon_point &to = points[static_cast<size_t>((i + 1) % count)];
        if (from.ok && to.ok)
            painter.drawLine(from.x, from.y, to.x, to.y);
    }
}

void Avrel_sky::paint_objects(QPainter &painter, const Chart_frame &frame, Chart_pens &pens)
{
    if (objects->isEmpty() || telescope->no_coords || sidereal_time < 0.0)
        return;
    // The leading :: calls the free function, which works on the entries themselves, rather than
    // the member that maintains the kept positions.
    if (reference_drawing) {
        ::update_object_positions(*objects, chart_size, krv_view);
        QVector<QPoint> centres;
        centres.reserve(objects->size());
        for (const Avrel_object *entry : qAsConst(*objects)) {
            if (!entry->no_coords && is_visible(*entry))
                centres.append(QPoint(entry->screen_x, entry->screen_y));
        }
        draw_object_circles_plain(painter, centres, frame.marker.radius);
    } else {
        // Must precede the circles, whose layer is compared with the revision this call may raise.
        update_object_positions();
        paint_object_circles(painter, frame);
    }
    paint_selection(painter, frame, pens);
}

void Avrel_sky::paint_object_circles(QPainter &painter, const Chart_frame &frame)
{
    const std::vector<Avrel_sky_positions::Pixel> &circles = positions.circles();
    // A centre lies at most a pixel beyond the chart; the stamp reaches
    // its pen's width and two pixels past the radius.
    const int reach = frame.size + 2 + frame.marker.radius + static_cast<int>(std::ceil(painter.pen().widthF())) + 2;
    // Clipped to the window, so the layer is no larger than what can be seen. With a side of 550,
    // a radius of 3 and a pen of 2 the reach would be 550 + 2 + 3 + 2 + 2 = 559.
    const QRect area = rect() & QRect(0, 0, reach, reach);
    const int radius = frame.marker.radius;

    if (circle_layer.fits(painter, radius, area)) {
        if (circle_layer_revision == positions.revision()) {
            circle_layer.draw(painter);
            return;
        }
        // Only a layer exactly one revision behind can be brought up to date by the moves. One
        // further behind, or a change that moved everything, falls through to the rebuild below.
        if (circle_layer_revision + 1 == positions.revision() && !positions.moved_all()) {
            for (const Avrel_sky_positions::Move &move : positions.moves()) {
                // An entry that had no circle has x = -1, and there is nothing to take away; the
                // test for the new place works the same way.
                if (move.from.x > 0)
                    circle_layer.remove(QPoint(move.from.x, move.from.y));
                if (move.to.x > 0)
                    circle_layer.add(QPoint(move.to.x, move.to.y));
            }
            circle_layer_revision = positions.revision();
            circle_layer.draw(painter);
            return;
        }
    }
    if (circle_layer.reset(painter, radius, area)) {
        circle_layer.add_all(circles);
        circle_layer_revision = positions.revision();
        circle_layer.draw(painter);
        return;
    }
    // A painter that the layer cannot match: one circle at a time.
    QVector<QPoint> centres;
    centres.reserve(static_cast<int>(circles.size()));
    for (const Avrel_sky_positions::Pixel &centre : circles)
        if (centre.x > 0)
            centres.append(QPoint(centre.x, centre.y));
    draw_object_circles(painter, centres, radius);
}

void Avrel_sky::paint_selection(QPainter &painter, const Chart_frame &frame, Chart_pens &pens)
{
    // Checked against the list itself, as the list may have changed since the entry was selected.
    if (selected < 0 || selected >= objects->size() || objects->at(selected)->no_coords)
        return;
    // Computed afresh with the plain formula: its texts show three
    // decimals, which the kept pixels say nothing of.
    Avrel_object &entry = *objects->at(selected);
    place_object(entry, chart_size, krv_view);
    // Only the cross depends on the entry being visible. The texts below are drawn for one under
    // the horizon as well.
    if (is_visible(entry)) {
        pens.gray.setColor(QColor(QStringLiteral("Blue")));
        painter.setPen(pens.gray);
        const int x = entry.screen_x;
        const int y = entry.screen_y;
        const int g = frame.marker.gap;
        const int l = frame.marker.arm;
        painter.drawLine(x - g, y - g, x - l, y - l);
        painter.drawLine(x + g, y + g, x + l, y + l);
        painter.drawLine(x + g, y - g, x + l, y - l);
        painter.drawLine(x - g, y + g, x - l, y + l);
    }

    // The black pen can be recoloured here because this is the last step of a repaint, and the
    // next one starts with fresh pens.
    pens.black.setColor(QColor(QStringLiteral("DarkBlue")));
    pens.black.setWidth(1);
    painter.setPen(pens.black);
    const int d = frame.size;
    const int line = frame.line;
    const QStringList texts = selection_texts(entry, sidereal_time);
    painter.drawText(QPoint(5, d - line), entry.name);
    for (int k = 1; k <= 5; ++k)
        painter.drawText(QPoint(5, k * line), texts.at(k - 1));
    painter.drawText(QPoint(5, d - 3 * line), QStringLiteral("Epoch = ") + entry.epoch_text);
}

void Avrel_sky::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    const int x = qRound(event->localPos().x());
    const int y = qRound(event->localPos().y());
    // The same conditions as in paint_objects, so a click picks nothing while no circles are
    // drawn.
    if (!objects->isEmpty() && !telescope->no_coords && sidereal_time >= 0.0) {
        if (pick_grid.is_stale())
            pick_grid.build(positions.circles());
        const int index = pick_grid.pick(positions.circles(), x, y, chart_size, second_size);
        // A click that hits no entry keeps the present selection.
        if (index >= 0) {
            selected = index;
            if (list_window)
                list_window->choose_from_sky(index);
        }
    }
    update();
}

// Qt delivers the second press of a quick pair as a double click in place of a press; without this
// it would be lost.
void Avrel_sky::mouseDoubleClickEvent(QMouseEvent *event)
{
    mousePressEvent(event);
}

void Avrel_sky::request_horizon(bool direct)
{
    // Only one horizon request is under way at a time. Apart from the case below, a second one is
    // dropped with a line on the console.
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
    horizon_reply = Avrel_tcs_reply::get(network, horizon_url(tcs_host, direct), tcs_timeout_ms, horizon_reply_limit);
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
    // Called wherever a request ends, from both the finish and the error slot. The flag is cleared
    // before sending, so whichever comes first sends the reverse request and the other does
    // nothing.
    if (!reverse_after_direct || horizon_reply)
        return;
    reverse_after_direct = false;
    request_horizon(false);
}

void Avrel_sky::get_horizon_finish()
{
    QNetworkReply *reply = qobject_cast<QNetworkReply *>(sender());
    // Ignores a reply that is no longer the pending one, such as one the error slot has already
    // released.
    if (!horizon_reply || reply != horizon_reply)
        return;

    if (reply->error() == QNetworkReply::NoError) {
        // The reply's content, not the request, decides which of the two profiles is filled.
        const Avrel_horizon_reply parsed = parse_horizon_reply(reply->readAll());
        Avrel_horizon_points &target = parsed.reverse ? reverse_horizon : direct_horizon;
        // A shorter profile leaves older points standing behind its end; the count set after the
        // loop keeps them out of use.
        for (int i = 0; i < parsed.count; ++i) {
            Avrel_horizon_point point = parsed.points[static_cast<size_t>(i)];
            const Avrel_sky_point at = sky_to_widget(point.azimuth * 3600.0,
                                                     horizon_load_zenith(point.zenith_distance));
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
    // Has to be cleared before send_waiting_horizon, which sends nothing while a reply is pending.
    horizon_reply = nullptr;
    if (reply != reply_in_error_box)
        reply->deleteLater();
    send_waiting_horizon();
}

void Avrel_sky::get_horizon_error(QNetworkReply::NetworkError code)
{
    // A QPointer, because events are handled while the box is open and the reply may be destroyed
    // by then; the pointer then reads as null.
    QPointer<QNetworkReply> reply = qobject_cast<QNetworkReply *>(sender());
    if (!reply)
        return;
    // Masked and cut by the request.
    const QString message = reply->errorString();
    console_err_tcs_line(QStringLiteral("Avrel horizon read error %1 ").arg(static_cast<int>(code)) + message);

    // Boxes can nest: the finish notification handled inside the first box may send the reverse
    // request, and its failure opens a second box. The earlier reply is put back when the inner
    // box closes.
    QNetworkReply *const previous_in_box = reply_in_error_box;
    reply_in_error_box = reply;
    Avrel_tcs_box::show(this, tcs_host, tcs_host + QStringLiteral(" HTTP error"), message,
                        Avrel_tcs_box::Kind::horizon);
    reply_in_error_box = previous_in_box;

    if (!reply)
        return;
    // Still set if the finish notification has not been handled; if it has, horizon_reply may
    // already belong to the next request and must be left alone.
    if (reply == horizon_reply)
        horizon_reply = nullptr;
    // Also when the finish notification released it while the box was
    // open: that slot left the deletion to this one.
    reply->deleteLater();
    send_waiting_horizon();
}
