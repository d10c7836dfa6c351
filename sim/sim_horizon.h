#ifndef AVREL_SIM_HORIZON_H
#define AVREL_SIM_HORIZON_H

#include <QByteArray>
#include <QString>

// A horizon profile file, served as it stands: comment lines beginning with
// '#', then one "azimuth-from-north altitude" line (degrees) per point. A
// comment before the first point that contains "reverse" makes it the
// reverse profile, otherwise it is the direct one (the rule the client reads by).
struct Avrel_sim_horizon_file {
    QByteArray text;
    bool reverse = false;
    int points = 0;
};

bool read_sim_horizon(const QString &file, Avrel_sim_horizon_file *horizon, QString *error);
bool parse_sim_horizon(const QByteArray &text, Avrel_sim_horizon_file *horizon, QString *error);

#endif
