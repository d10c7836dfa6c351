// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>
#include <QVector>

// A horizon profile file, served as it stands: comment lines beginning with
// '#', then one "azimuth-from-north altitude" line (degrees) per point. A
// comment before the first point that contains "reverse" makes it the
// reverse profile, otherwise it is the direct one (the rule the client reads by).
struct Avrel_sim_horizon_point
{
    double azimuth_deg = 0; // from north through east, 0 to 360
    double altitude_deg = 0;
};
using Avrel_sim_horizon_profile = QVector<Avrel_sim_horizon_point>; // by azimuth

struct Avrel_sim_horizon_file
{
    QByteArray text;
    bool reverse = false;
    int points = 0;
    Avrel_sim_horizon_profile profile;
};

bool read_sim_horizon(const QString &file, Avrel_sim_horizon_file *horizon, QString *error);
bool parse_sim_horizon(const QByteArray &text, Avrel_sim_horizon_file *horizon, QString *error);

// The skyline's altitude at an azimuth from north, linear between the
// points on either side (across north too); -90 for an empty profile.
double sim_horizon_altitude(const Avrel_sim_horizon_profile &profile, double azimuth_deg);
