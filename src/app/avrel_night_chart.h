// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "sky/night_plan.h"

#include <QWidget>

// The night plan's chart: altitude from 0 to 90 degrees (airmass on the
// right) against the time from sunset to sunrise, with the twilights
// shaded, the Moon's altitude, the chosen object's altitude and the
// horizon's altitude at its azimuth, and a line at now.
class Avrel_night_chart : public QWidget
{
    Q_OBJECT

public:
    explicit Avrel_night_chart(QWidget *parent = nullptr);

    // The context lives in the plan window and outlives every repaint.
    void set_context(const Avrel_night_context *context);
    void set_track(const Avrel_altitude_track &track, const QString &name);
    void clear_track();
    void set_now(qint64 now_ms);

    // Where the chart draws an instant and an altitude, for the tests.
    QRectF plot_area() const;
    double x_of(qint64 ms) const;
    double y_of(double altitude) const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void paint_twilight(QPainter &painter);
    void paint_grid(QPainter &painter);
    void paint_curve(QPainter &painter, const std::vector<double> &altitudes);

    const Avrel_night_context *context = nullptr;
    Avrel_altitude_track track;
    QString track_name;
    qint64 now = 0;
};
