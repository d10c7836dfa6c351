// SPDX-License-Identifier: GPL-3.0-or-later
#include "host_test.h"

#include "tcs/console.h"

#include <QDateTime>

// Tells by an exact, case-sensitive comparison of names whether the program runs on the TCS host,
// and puts that into a start line. Off that host not_local stays false whatever the arguments are.
Avrel_host_test host_test(const QString &machine_host, const QString &tcs_host, const QStringList &arguments)
{
    Avrel_host_test test;
    if (machine_host != tcs_host)
        return test;
    test.on_tcs_host = true;
    test.not_local = arguments.size() < 2 || !arguments.at(1).startsWith(QLatin1String("local"));
    return test;
}

QString host_line(const QString &machine_host, const QString &product_type, const Avrel_host_test &test,
                  const QStringList &arguments)
{
    QString line = machine_host + QLatin1Char('(');
    if (test.on_tcs_host) {
        line += QLatin1String("@AvrelTCS;");
        // Argument "local1" and product type "P" on host "h" give "h(@AvrelTCS;local1;P)".
        if (arguments.size() >= 2)
            line += console_safe(arguments.at(1)) + QLatin1Char(';');
    }
    return line + product_type + QLatin1Char(')');
}

QString log_time_stamp()
{
    // Local time, unlike the UTC stamps of Avrel_console_log.
    return QDateTime::currentDateTime().toString(QStringLiteral("dd.MM.yyyy hh:mm:ss"));
}
