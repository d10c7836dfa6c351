// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "sky/sky_projection.h"

#include <QImage>
#include <QPen>
#include <QPoint>
#include <QRect>
#include <QVector>

#include <cstdint>
#include <vector>

class QPainter;

// The objects' small circles: for each centre the circle that
// QPainter::drawEllipse(QRect(x - r, y - r, 2r, 2r)) draws with the
// painter's pen and no brush. Tens of thousands of entries must repaint
// within a frame, so the circle's pixels are found once and stamped into a
// layer that is drawn at once. Whenever the stamp could differ from the
// painter's own drawing (a transparent or patterned pen, a scaling
// transform, a high-density device, antialiasing) the circles are drawn one
// by one instead; the picture is the same either way.
void draw_object_circles(QPainter &painter, const QVector<QPoint> &centres, int radius);

// The same, always one drawEllipse per centre: the reference picture.
void draw_object_circles_plain(QPainter &painter, const QVector<QPoint> &centres, int radius);

// Whether an image drawn on this painter at an integer point lands on the
// device pixel for pixel: no scaling, no fractional shift, a device of
// density 1. Layers kept between repaints are drawn only on such painters.
bool layer_matches_painter(const QPainter &painter);

// Circles stamped into an image that is kept between repaints. Each pixel
// counts the circles that cover it, so one circle is taken away or added
// without drawing the others again. Every pixel is either the pen's opaque
// colour or transparent, so drawing the layer over a picture gives what
// drawing the circles there would give.
class Avrel_circle_layer
{
public:
    // Starts an empty layer over area (painter coordinates) for circles of
    // the given radius in the painter's pen. False when the stamp cannot
    // stand for the painter's own drawing; the layer is then empty.
    bool reset(const QPainter &painter, int radius, const QRect &area);
    // Whether reset() with these arguments would make the same layer.
    bool fits(const QPainter &painter, int radius, const QRect &area) const;
    void clear();

    void add(const QPoint &centre);
    void remove(const QPoint &centre);
    // Adds every centre that has a pixel, the layer's rows split into
    // bands stamped at once on the machine's cores.
    void add_all(const std::vector<Avrel_sky_pixel> &centres);
    // Draws the layer with its top left corner at the area's.
    void draw(QPainter &painter) const;

private:
    // Visits the centre's stamp pixels in the layer's rows from first_row
    // up to end_row.
    template <typename Visit>
    void visit(const QPoint &centre, int first_row, int end_row, Visit visit_pixel);

    QPen pen;
    int radius = -1;
    QRect area;
    QVector<QPoint> offsets;
    QRect stamp_bounds;
    QImage image;
    // Written through directly; the image is never shared while kept.
    QRgb *bits = nullptr;
    int stride = 0;
    QRgb colour = 0;
    // Per pixel, with the image's stride: the circles covering it.
    std::vector<std::uint32_t> counts;
    // The stamp's pixels as steps from the centre's index.
    std::vector<int> steps;
};
