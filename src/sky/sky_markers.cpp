// SPDX-License-Identifier: GPL-3.0-or-later
#include "sky_markers.h"

#include "sky/sky_threads.h"

#include <QPaintDevice>
#include <QPainter>
#include <QTransform>

#include <cmath>

namespace {

// Below this many circles the painter alone is quicker than a layer.
constexpr int stamp_threshold = 48;

bool stamp_matches_painter(const QPainter &painter)
{
    const QPen pen = painter.pen();
    if (pen.style() != Qt::SolidLine || pen.brush().style() != Qt::SolidPattern || pen.color().alpha() != 255)
        return false;
    if (painter.brush().style() != Qt::NoBrush)
        return false;
    if (painter.testRenderHint(QPainter::Antialiasing))
        return false;
    if (painter.compositionMode() != QPainter::CompositionMode_SourceOver)
        return false;
    return layer_matches_painter(painter);
}

} // namespace

// An image made at one pixel per unit lands unchanged only if the painter neither scales, blends
// nor shifts by part of a pixel.
bool layer_matches_painter(const QPainter &painter)
{
    if (!painter.device() || painter.device()->devicePixelRatioF() != 1.0)
        return false;
    if (painter.compositionMode() != QPainter::CompositionMode_SourceOver || painter.opacity() != 1.0)
        return false;
    const QTransform transform = painter.deviceTransform();
    // Qt orders transform types by complexity, so this turns away scaling, rotation, shear and
    // projection at once.
    if (transform.type() > QTransform::TxTranslate)
        return false;
    // A shift of 3.0 passes; 3.5 would put image and ellipse pixels under different rounding.
    return transform.dx() == std::floor(transform.dx()) && transform.dy() == std::floor(transform.dy());
}

void draw_object_circles_plain(QPainter &painter, const QVector<QPoint> &centres, int radius)
{
    for (const QPoint &centre : centres)
        painter.drawEllipse(QRect(centre.x() - radius, centre.y() - radius, 2 * radius, 2 * radius));
}

// Gives the same picture as the plain version: the layer is used only for many circles and a
// suitable painter, and failure to build it falls back to plain drawing.
void draw_object_circles(QPainter &painter, const QVector<QPoint> &centres, int radius)
{
    if (centres.size() < stamp_threshold || !stamp_matches_painter(painter)) {
        draw_object_circles_plain(painter, centres, radius);
        return;
    }
    // The layer covers only the part of the device that the circles reach,
    // in the painter's own coordinates, which a translation may shift
    // against the device.
    const QRect device_rect = painter.worldTransform().inverted().mapRect(
        QRect(0, 0, painter.device()->width(), painter.device()->height()));
    // Room for the pen's width outside the radius: radius 3 with a pen of width 1 gives 6, so a 13
    // by 13 box.
    const int margin = radius + static_cast<int>(std::ceil(painter.pen().widthF())) + 2;
    QRect reach;
    for (const QPoint &centre : centres)
        reach |= QRect(centre.x() - margin, centre.y() - margin, 2 * margin + 1, 2 * margin + 1);
    // Clipping to the device bounds the image's memory even when some centres lie far away.
    const QRect area = reach & device_rect;
    if (area.isEmpty())
        return;

    Avrel_circle_layer layer;
    if (!layer.reset(painter, radius, area)) {
        draw_object_circles_plain(painter, centres, radius);
        return;
    }
    for (const QPoint &centre : centres)
        layer.add(centre);
    layer.draw(painter);
}

bool Avrel_circle_layer::fits(const QPainter &painter, int circle_radius, const QRect &layer_area) const
{
    return !image.isNull() && circle_radius == radius && layer_area == area && painter.pen() == pen
        && stamp_matches_painter(painter);
}

// The null image marks the layer as empty, and add(), remove() and draw() then do nothing. The
// pointer goes with the image because it points into its memory.
void Avrel_circle_layer::clear()
{
    image = QImage();
    bits = nullptr;
    counts.clear();
    counts.shrink_to_fit();
    area = QRect();
    radius = -1;
}

bool Avrel_circle_layer::reset(const QPainter &painter, int circle_radius, const QRect &layer_area)
{
    clear();
    if (layer_area.isEmpty() || !stamp_matches_painter(painter))
        return false;

    // The stamp: the circle drawn by the painter's own rasteriser with the
    // same pen, around an integer centre. Integer translation moves its
    // pixels exactly, so it stands for every centre.
    const QPen circle_pen = painter.pen();
    if (circle_pen != pen || circle_radius != radius || offsets.isEmpty()) {
        offsets.clear();
        stamp_bounds = QRect();
        const int margin = circle_radius + static_cast<int>(std::ceil(circle_pen.widthF())) + 2;
        const int side = 2 * margin + 1;
        QImage stamp(side, side, QImage::Format_ARGB32_Premultiplied);
        stamp.fill(Qt::transparent);
        {
            QPainter stamp_painter(&stamp);
            stamp_painter.setPen(circle_pen);
            stamp_painter.setBrush(Qt::NoBrush);
            stamp_painter.drawEllipse(
                QRect(margin - circle_radius, margin - circle_radius, 2 * circle_radius, 2 * circle_radius));
        }
        for (int y = 0; y < side; ++y) {
            const QRgb *row = reinterpret_cast<const QRgb *>(stamp.constScanLine(y));
            for (int x = 0; x < side; ++x) {
                const int alpha = qAlpha(row[x]);
                if (alpha == 0)
                    continue;
                if (alpha != 255) {
                    // A partly covered pixel would blend differently where
                    // circles overlap.
                    offsets.clear();
                    return false;
                }
                offsets.append(QPoint(x - margin, y - margin));
                stamp_bounds |= QRect(x - margin, y - margin, 1, 1);
            }
        }
        if (offsets.isEmpty())
            return false;
    }

    pen = circle_pen;
    radius = circle_radius;
    area = layer_area;
    colour = pen.color().rgba();
    image = QImage(area.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    bits = reinterpret_cast<QRgb *>(image.bits());
    stride = image.bytesPerLine() / static_cast<int>(sizeof(QRgb));
    counts.assign(static_cast<std::size_t>(stride) * static_cast<std::size_t>(area.height()), 0);
    steps.clear();
    for (const QPoint &offset : qAsConst(offsets))
        steps.push_back(offset.y() * stride + offset.x());
    return true;
}

template <typename Visit>
void Avrel_circle_layer::visit(const QPoint &centre, int first_row, int end_row, Visit visit_pixel)
{
    const int width = area.width();
    const int cx = centre.x() - area.left();
    const int cy = centre.y() - area.top();
    // Far outside: also keeps the sums below from overflowing.
    const QRect &b = stamp_bounds;
    if (cx + b.right() < 0 || cy + b.bottom() < first_row || cx + b.left() >= width || cy + b.top() >= end_row)
        return;
    if (cx + b.left() >= 0 && cy + b.top() >= first_row && cx + b.right() < width && cy + b.bottom() < end_row) {
        const std::ptrdiff_t base = static_cast<std::ptrdiff_t>(cy) * stride + cx;
        for (const int step : steps)
            visit_pixel(bits[base + step], counts[static_cast<std::size_t>(base + step)]);
        return;
    }
    for (const QPoint &offset : qAsConst(offsets)) {
        const int x = cx + offset.x();
        const int y = cy + offset.y();
        if (x < 0 || y < first_row || x >= width || y >= end_row)
            continue;
        const std::ptrdiff_t at = static_cast<std::ptrdiff_t>(y) * stride + x;
        visit_pixel(bits[at], counts[static_cast<std::size_t>(at)]);
    }
}

void Avrel_circle_layer::add(const QPoint &centre)
{
    if (image.isNull())
        return;
    const QRgb pen_colour = colour;
    visit(centre, 0, area.height(), [pen_colour](QRgb &pixel, std::uint32_t &count) {
        pixel = pen_colour;
        ++count;
    });
}

void Avrel_circle_layer::add_all(const std::vector<Avrel_sky_pixel> &centres)
{
    if (image.isNull())
        return;
    const QRgb pen_colour = colour;
    const int height = area.height();
    const int width = area.width();
    // Each band writes only its own rows, so the bands share nothing. The
    // counts alone are stamped; the band's pixels follow from them at the
    // end, one write each instead of one per circle covering them.
    // Each band looks at every centre, so there are no more than threads
    // (twice as many cost a third more on two cores).
    const int threads = sky_parts_for(centres.size(), 100000);
    const int bands = threads;
    sky_run_parts(bands, threads, [&](int band) {
        const int first_row = static_cast<int>(sky_part_begin(static_cast<std::size_t>(height), band, bands));
        const int end_row = static_cast<int>(sky_part_begin(static_cast<std::size_t>(height), band + 1, bands));
        for (const Avrel_sky_pixel &centre : centres) {
            if (centre.x > 0)
                visit(QPoint(centre.x, centre.y), first_row, end_row, [](QRgb &, std::uint32_t &count) { ++count; });
        }
        for (int y = first_row; y < end_row; ++y) {
            const std::ptrdiff_t row = static_cast<std::ptrdiff_t>(y) * stride;
            for (int x = 0; x < width; ++x)
                if (counts[static_cast<std::size_t>(row + x)] != 0)
                    bits[row + x] = pen_colour;
        }
    });
}

void Avrel_circle_layer::remove(const QPoint &centre)
{
    if (image.isNull())
        return;
    const QRgb pen_colour = colour;
    visit(centre, 0, area.height(), [pen_colour](QRgb &pixel, std::uint32_t &count) {
        // Only circles that were added are taken away, so no count is 0.
        --count;
        pixel = count == 0 ? 0 : pen_colour;
    });
}

void Avrel_circle_layer::draw(QPainter &painter) const
{
    // Pixels without a circle are transparent, so what is already painted beneath shows through.
    if (!image.isNull())
        painter.drawImage(area.topLeft(), image);
}
