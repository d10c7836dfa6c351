// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// What the list window and the sky chart call of each other. The two are
// peers over the shared objects list, so neither includes the other's
// window: each sees the other only through one of these.

// The sky chart as the list window sees it.
class Avrel_list_chart
{
public:
    virtual ~Avrel_list_chart() = default;
    // The list's entries were added, removed or changed: until this call
    // the chart draws and picks only the entries it was last told of.
    virtual void list_changed() = 0;
    // Highlights entry index; -1 for none.
    virtual void select_object(int index) = 0;
    // The horizon's zenith distance in degrees at an azimuth in degrees, for
    // the telescope's present side.
    virtual double present_horizon_zenith(double azimuth) const = 0;
};

// The list window as the sky chart sees it.
class Avrel_chart_list
{
public:
    virtual ~Avrel_chart_list() = default;
    // A pick on the chart, which has already highlighted the entry.
    virtual void choose_from_sky(int row) = 0;
};
