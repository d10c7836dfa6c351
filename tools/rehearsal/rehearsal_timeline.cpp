// SPDX-License-Identifier: GPL-3.0-or-later
#include "rehearsal_timeline.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {

// Paints a night's samples into one image of five stacked rows that share a horizontal time axis,
// so that a fault can be read against polling, memory and stalls at the same hour. draw_timeline()
// sets the image size and works from the top row down, framing a row first and painting its data
// over the frame. Row turns hours and values into pixels for all of them. The helpers leave their
// own pen set in the shared painter, so code that draws lines or text after a helper call has to
// set its pen again.
constexpr int left_margin = 190;
constexpr int right_margin = 20;
constexpr int row_height = 90;
constexpr int row_gap = 14;
constexpr int top_margin = 30;

QColor mode_color(const QString &mode)
{
    if (mode == QLatin1String("Tracking"))
        return QColor(60, 170, 60);
    if (mode == QLatin1String("Slewing"))
        return QColor(240, 150, 30);
    if (mode == QLatin1String("Moving"))
        return QColor(230, 210, 40);
    if (mode == QLatin1String("Stopped"))
        return QColor(150, 150, 150);
    // Any other text, an empty one included, shows red, so an unexpected mode stands out in the
    // row.
    return QColor(200, 60, 60);
}

struct Row
{
    QRect area;
    // hours must not be zero. At the default width of 1400 the area is 1190 pixels wide from 190,
    // so hour 6 of 12 lands on 190 + 595 = 785. Unlike y(), this does not clamp: an hour beyond
    // the night falls outside the row.
    int x(double hour, double hours) const
    {
        return area.left() + static_cast<int>(std::lround(hour / hours * area.width()));
    }
    // Pixels count downwards, so the height is subtracted from the bottom. The clamp keeps
    // outliers inside the row, and the 4 pixels taken off keep the highest point clear of the
    // frame's top line: 15 of 30 gives 0.5 * 86 = 43 pixels above the bottom.
    int y(double value, double top) const
    {
        const double clamped = std::clamp(value / top, 0.0, 1.0);
        return area.bottom() - static_cast<int>(std::lround(clamped * (area.height() - 4)));
    }
};

void draw_row_frame(QPainter &painter, const Row &row, const QString &title, const QString &scale)
{
    painter.setPen(QColor(200, 200, 200));
    painter.drawRect(row.area);
    painter.setPen(Qt::black);
    painter.drawText(QRect(8, row.area.top(), left_margin - 16, row.area.height() / 2),
                     Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap, title);
    painter.setPen(QColor(90, 90, 90));
    painter.drawText(QRect(8, row.area.center().y(), left_margin - 16, row.area.height() / 2),
                     Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap, scale);
}

void draw_line_series(QPainter &painter, const Row &row, const QVector<Avrel_timeline_data::Value> &series,
                      double hours, double top, const QColor &color)
{
    painter.setPen(QPen(color, 1.5));
    // A segment needs a predecessor, so the loop starts at the second sample, and a series of none
    // or one draws nothing. Samples are joined in the order given and so must come sorted by hour.
    for (int i = 1; i < series.size(); ++i)
        painter.drawLine(row.x(series[i - 1].hour, hours), row.y(series[i - 1].value, top),
                         row.x(series[i].hour, hours), row.y(series[i].value, top));
}

} // namespace

QImage draw_timeline(const Avrel_timeline_data &data, int width)
{
    const int rows = 5;
    // The last 30 pixels hold the hour marks and their labels: 30 + 5 * 104 + 30 = 580.
    const int height = top_margin + rows * (row_height + row_gap) + 30;
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    QFont font = painter.font();
    font.setPixelSize(12);
    painter.setFont(font);
    // Row::x() divides by this, so a night of length zero is raised to a tiny positive one.
    const double hours = std::max(data.hours, 1e-6);

    auto row_at = [&](int index) {
        return Row{QRect(left_margin, top_margin + index * (row_height + row_gap), width - left_margin - right_margin,
                         row_height)};
    };

    painter.drawText(QRect(left_margin, 4, width - left_margin, top_margin - 8), Qt::AlignLeft | Qt::AlignVCenter,
                     QStringLiteral("Night rehearsal: %1 simulated hours").arg(data.hours, 0, 'f', 1));

    // Telescope mode: one coloured stretch per sample, to the next sample.
    const Row mode_row = row_at(0);
    draw_row_frame(painter, mode_row, QStringLiteral("Telescope mode"),
                   QStringLiteral("green tracking, orange\nslewing, grey stopped"));
    for (int i = 0; i < data.modes.size(); ++i) {
        // The last sample has no successor and ends where it starts; the minimum width below still
        // gives it one pixel.
        const double to = i + 1 < data.modes.size() ? data.modes[i + 1].hour : data.modes[i].hour;
        const int x0 = mode_row.x(data.modes[i].hour, hours);
        const int x1 = std::max(x0 + 1, mode_row.x(to, hours));
        painter.fillRect(QRect(x0, mode_row.area.top() + 10, x1 - x0, row_height - 20), mode_color(data.modes[i].mode));
    }

    const Row fault_row = row_at(1);
    draw_row_frame(painter, fault_row, QStringLiteral("Faults"), QStringLiteral("endpoint:fault"));
    for (int i = 0; i < data.faults.size(); ++i) {
        const auto &fault = data.faults[i];
        const int x0 = fault_row.x(fault.from_hour, hours);
        const int x1 = std::max(x0 + 2, fault_row.x(fault.to_hour, hours));
        // Three lanes in turn keep the labels of neighbouring faults apart. Bars start 6, 33 and
        // 60 pixels below the row's top, each with its label beneath it; the fourth fault is back
        // in the first lane.
        const int lane = i % 3;
        const QRect bar(x0, fault_row.area.top() + 6 + lane * 27, x1 - x0, 12);
        painter.fillRect(bar, QColor(210, 50, 50));
        painter.setPen(Qt::black);
        painter.drawText(QPoint(x0, bar.bottom() + 12), fault.label);
    }

    const Row poll_row = row_at(2);
    const double poll_top = 30.0;
    draw_row_frame(painter, poll_row, QStringLiteral("Seconds between state requests"),
                   QStringLiteral("0 to %1 s").arg(poll_top));
    // A gap longer than 30 s is drawn at the row's upper edge, not left out.
    painter.setPen(QColor(40, 80, 200));
    for (const auto &value : data.poll_intervals)
        painter.drawEllipse(QPoint(poll_row.x(value.hour, hours), poll_row.y(value.value, poll_top)), 2, 2);

    const Row rss_row = row_at(3);
    double rss_top = 1.0;
    for (const auto &value : data.rss_mb)
        rss_top = std::max(rss_top, value.value);
    // Leaves a fifth of headroom and rounds up to a multiple of 10: a peak of 180 MB gives 216, so
    // 220. With no samples the starting value of 1 gives a scale of 10, never zero.
    rss_top = std::ceil(rss_top * 1.2 / 10.0) * 10.0;
    draw_row_frame(painter, rss_row, QStringLiteral("Resident memory"), QStringLiteral("0 to %1 MB").arg(rss_top));
    draw_line_series(painter, rss_row, data.rss_mb, hours, rss_top, QColor(120, 40, 160));

    const Row stall_row = row_at(4);
    const double stall_top = 100.0;
    draw_row_frame(painter, stall_row, QStringLiteral("Worst stall per minute"),
                   QStringLiteral("0 to %1 ms, line at 50").arg(stall_top));
    painter.setPen(QPen(QColor(220, 120, 120), 1, Qt::DashLine));
    painter.drawLine(stall_row.area.left(), stall_row.y(50.0, stall_top), stall_row.area.right(),
                     stall_row.y(50.0, stall_top));
    for (const auto &value : data.worst_stall_ms) {
        const int x = stall_row.x(value.hour, hours);
        // Both corner points belong to the rectangle, so the bar is two pixels wide and a stall of
        // 0 still leaves a trace. Exactly 50 ms counts as green.
        painter.fillRect(QRect(QPoint(x, stall_row.y(value.value, stall_top)), QPoint(x + 1, stall_row.area.bottom())),
                         value.value > 50.0 ? QColor(210, 50, 50) : QColor(70, 140, 70));
    }

    // Hour marks under the last row.
    painter.setPen(Qt::black);
    const int axis_y = stall_row.area.bottom() + 16;
    const int step = hours > 6.0 ? 1 : 0;
    // Nights over 6 hours get hourly marks. Shorter ones are cut into six parts of at least one
    // minute each: 3 hours give a mark every 30 minutes.
    const double mark_step = step ? 1.0 : std::max(hours / 6.0, 1.0 / 60.0);
    // The small tolerance keeps the mark at the end of the night when the repeated additions round
    // to slightly more than hours.
    for (double hour = 0.0; hour <= hours + 1e-9; hour += mark_step) {
        const int x = stall_row.x(hour, hours);
        painter.drawLine(x, stall_row.area.bottom(), x, stall_row.area.bottom() + 4);
        painter.drawText(QPoint(x - 10, axis_y),
                         mark_step >= 1.0 ? QStringLiteral("%1 h").arg(hour, 0, 'f', 0)
                                          : QStringLiteral("%1 min").arg(hour * 60.0, 0, 'f', 0));
    }
    return image;
}
