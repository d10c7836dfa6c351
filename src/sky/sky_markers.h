#pragma once

#include <QPoint>
#include <QVector>

class QPainter;

// The objects' small circles: for each centre the circle that
// QPainter::drawEllipse(QRect(x - r, y - r, 2r, 2r)) draws with the
// painter's pen and no brush. Tens of thousands of entries must repaint
// within a frame, so the circle's pixels are found once per call and
// stamped into one layer that is drawn at once. Whenever the stamp could
// differ from the painter's own drawing (a transparent or patterned pen, a
// scaling transform, a high-density device, antialiasing) the circles are
// drawn one by one instead; the picture is the same either way.
void draw_object_circles(QPainter &painter, const QVector<QPoint> &centres, int radius);

// The same, always one drawEllipse per centre: the reference picture.
void draw_object_circles_plain(QPainter &painter, const QVector<QPoint> &centres, int radius);
