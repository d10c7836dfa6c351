// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "objects/small_blocks.h"

#include <QList>
#include <QString>

#include <cstddef>

// One sky position: an entry of the objects list (object or comment), the
// telescope, and, through its second base, the main window, whose
// overrides of the setters fill its coordinates form.
//
// Units: ra and hour_angle in seconds of time; dec, azimuth and
// zenith_distance in arcseconds; azimuth from south toward west.
class Avrel_object
{
public:
    // Sets the application's default locale to C, so that numbers read
    // and written anywhere use a decimal point.
    Avrel_object();
    // For a batch of records made right after set_c_locale(), with nothing
    // in between that could change the default locale: the reader of a
    // list makes them by the hundred thousand.
    struct C_locale_set
    { };
    explicit Avrel_object(C_locale_set);
    virtual ~Avrel_object();

    static void set_c_locale();

    Avrel_object(const Avrel_object &) = delete;
    Avrel_object &operator=(const Avrel_object &) = delete;

    // A list holds its records by the million: each comes from the small
    // blocks, without the general allocator's header and rounding.
    static void *operator new(std::size_t size) { return small_blocks::allocate(size); }
    static void operator delete(void *memory) noexcept { small_blocks::release(memory); }
    static void *operator new(std::size_t, void *place) noexcept { return place; }
    static void operator delete(void *, void *) noexcept { }

    // Stores the texts and reads ra and dec from them. The horizontal
    // position is left as it was: whoever shows one computes it for the
    // sidereal time of the moment.
    virtual void set_object(const QString &name, const QString &ra_text, const QString &dec_text,
                            const QString &epoch_text);
    // Epoch "2000.0".
    virtual void set_object(const QString &name, const QString &ra_text, const QString &dec_text);
    // Name "Unknown".
    virtual void set_object(const QString &ra_text, const QString &dec_text);
    // What the four-argument setter of this class does, taking the texts
    // over instead of sharing them: the .lst reader fills a record of this
    // very class with it, by the hundred thousand.
    void adopt_texts(QString &&name, QString &&ra_text, QString &&dec_text, QString &&epoch_text);

    bool no_coords = true;
    // Of the telescope, as the TCS reports it; of a list entry, written by
    // the sky chart only for the selected entry, when it paints. The chart
    // keeps every other entry's position in its own arrays.
    double azimuth = 0.0;
    double zenith_distance = 0.0;
    double hour_angle = 0.0;
    double ra = 0.0;
    double dec = 0.0;
    int screen_x = 0;
    int screen_y = 0;
    QString name;
    QString ra_text;
    QString dec_text;
    QString epoch_text;

private:
    // ra and dec from the texts.
    void read_coordinates();
};

// The objects list shared by the main window, the list window and the sky
// window: entry i is row i of the list window. It owns its records; only
// the list window adds and removes entries.
using Avrel_objects = QList<Avrel_object *>;
