#include "sky_markers.h"

#include <QImage>
#include <QPaintDevice>
#include <QPainter>
#include <QRect>
#include <QTransform>

#include <cmath>

namespace {

// Below this many circles the painter alone is quicker than a layer.
constexpr int stamp_threshold = 48;

bool stamp_matches_painter(const QPainter &painter)
{
    const QPen pen = painter.pen();
    if (pen.style() != Qt::SolidLine || pen.brush().style() != Qt::SolidPattern
        || pen.color().alpha() != 255)
        return false;
    if (painter.brush().style() != Qt::NoBrush)
        return false;
    if (painter.testRenderHint(QPainter::Antialiasing))
        return false;
    if (painter.compositionMode() != QPainter::CompositionMode_SourceOver)
        return false;
    if (!painter.device() || painter.device()->devicePixelRatioF() != 1.0)
        return false;
    const QTransform transform = painter.deviceTransform();
    if (transform.type() > QTransform::TxTranslate)
        return false;
    return transform.dx() == std::floor(transform.dx()) && transform.dy() == std::floor(transform.dy());
}

} // namespace

void draw_object_circles_plain(QPainter &painter, const QVector<QPoint> &centres, int radius)
{
    for (const QPoint &centre : centres)
        painter.drawEllipse(QRect(centre.x() - radius, centre.y() - radius, 2 * radius, 2 * radius));
}

void draw_object_circles(QPainter &painter, const QVector<QPoint> &centres, int radius)
{
    if (centres.size() < stamp_threshold || !stamp_matches_painter(painter)) {
        draw_object_circles_plain(painter, centres, radius);
        return;
    }

    // The stamp: the circle drawn by the painter's own rasteriser with the
    // same pen, around an integer centre. Integer translation moves its
    // pixels exactly, so it stands for every centre.
    const QPen pen = painter.pen();
    const int margin = radius + static_cast<int>(std::ceil(pen.widthF())) + 2;
    const int side = 2 * margin + 1;
    QImage stamp(side, side, QImage::Format_ARGB32_Premultiplied);
    stamp.fill(Qt::transparent);
    {
        QPainter stamp_painter(&stamp);
        stamp_painter.setPen(pen);
        stamp_painter.setBrush(Qt::NoBrush);
        stamp_painter.drawEllipse(QRect(margin - radius, margin - radius, 2 * radius, 2 * radius));
    }
    QVector<QPoint> offsets;
    int left = side;
    int top = side;
    int right = -1;
    int bottom = -1;
    for (int y = 0; y < side; ++y) {
        const QRgb *row = reinterpret_cast<const QRgb *>(stamp.constScanLine(y));
        for (int x = 0; x < side; ++x) {
            const int alpha = qAlpha(row[x]);
            if (alpha == 0)
                continue;
            if (alpha != 255) {
                // A partly covered pixel would blend differently where
                // circles overlap.
                draw_object_circles_plain(painter, centres, radius);
                return;
            }
            offsets.append(QPoint(x - margin, y - margin));
            left = std::min(left, x - margin);
            top = std::min(top, y - margin);
            right = std::max(right, x - margin);
            bottom = std::max(bottom, y - margin);
        }
    }
    if (offsets.isEmpty())
        return;

    // The layer covers only the part of the device that the circles reach.
    // In the painter's own coordinates, which a translation may shift
    // against the device.
    const QRect device_rect = painter.worldTransform().inverted().mapRect(
        QRect(0, 0, painter.device()->width(), painter.device()->height()));
    QRect reach;
    for (const QPoint &centre : centres)
        reach |= QRect(QPoint(centre.x() + left, centre.y() + top),
                       QPoint(centre.x() + right, centre.y() + bottom));
    const QRect area = reach & device_rect;
    if (area.isEmpty())
        return;

    QImage layer(area.size(), QImage::Format_ARGB32_Premultiplied);
    layer.fill(Qt::transparent);
    const QRgb colour = pen.color().rgba();
    const int width = area.width();
    const int height = area.height();
    QRgb *bits = reinterpret_cast<QRgb *>(layer.bits());
    const int stride = layer.bytesPerLine() / static_cast<int>(sizeof(QRgb));
    for (const QPoint &centre : centres) {
        const int cx = centre.x() - area.left();
        const int cy = centre.y() - area.top();
        if (cx + right < 0 || cy + bottom < 0 || cx + left >= width || cy + top >= height)
            continue;
        const bool inside = cx + left >= 0 && cy + top >= 0 && cx + right < width && cy + bottom < height;
        for (const QPoint &offset : offsets) {
            const int x = cx + offset.x();
            const int y = cy + offset.y();
            if (!inside && (x < 0 || y < 0 || x >= width || y >= height))
                continue;
            bits[y * stride + x] = colour;
        }
    }
    painter.drawImage(area.topLeft(), layer);
}
