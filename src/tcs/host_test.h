// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>

// Whether the program runs on the TCS web host itself, and if so whether it
// was started without a first argument beginning with "local". A level-3
// observer working at the TCS host may slew only in a "local" run.
struct Avrel_host_test
{
    bool on_tcs_host = false;
    bool not_local = false;
};

// arguments as QCoreApplication::arguments(): the program name first.
Avrel_host_test host_test(const QString &machine_host, const QString &tcs_host, const QStringList &arguments);

// The third start line: host name, "(", the TCS marker and first argument
// when on the TCS host, the product type, ")".
QString host_line(const QString &machine_host, const QString &product_type, const Avrel_host_test &test,
                  const QStringList &arguments);

// "dd.MM.yyyy hh:mm:ss", the time stamp of the start and stop lines.
QString log_time_stamp();
