// SPDX-License-Identifier: GPL-3.0-or-later
#include "sim_schedule.h"

#include <QFile>

// Builds timed fault entries from their parts, and whole schedules from file text.
// read_sim_schedule() hands a file's bytes to parse_sim_schedule(), which makes each entry with
// make_sim_timed_fault(), so entries from a file and entries made in code pass the same range
// checks. An error gains its place on the way up: first the reason, then the line, then the file.
// Results are stored only on success, so a failed call leaves the caller's entry or schedule as it
// was.
bool make_sim_timed_fault(double start_s, double duration_s, const QString &fault_option, Avrel_sim_timed_fault *entry,
                          QString *error)
{
    if (!(start_s >= 0 && start_s <= sim_max_schedule_seconds)) {
        *error = QStringLiteral("START is seconds, 0 to %1").arg(sim_max_schedule_seconds);
        return false;
    }
    if (!(duration_s > 0 && duration_s <= sim_max_schedule_seconds)) {
        *error = QStringLiteral("DURATION is seconds, above 0 and at most %1").arg(sim_max_schedule_seconds);
        return false;
    }
    Avrel_sim_timed_fault made;
    if (!parse_sim_fault_option(fault_option, &made.endpoints, &made.fault, error))
        return false;
    made.start_s = start_s;
    made.duration_s = duration_s;
    made.text = fault_option;
    *entry = made;
    return true;
}

bool parse_sim_schedule(const QByteArray &text, Avrel_sim_schedule *schedule, QString *error)
{
    Avrel_sim_schedule read;
    const QList<QByteArray> lines = text.split('\n');
    for (int i = 0; i < lines.size(); ++i) {
        // Tabs, repeated blanks and a trailing '\r' go here, so that split(' ') below gives no
        // empty fields.
        const QByteArray line = lines.at(i).simplified();
        if (line.isEmpty() || line.startsWith('#'))
            continue;
        const QString where = QStringLiteral("line %1: ").arg(i + 1);
        const QList<QByteArray> fields = line.split(' ');
        if (fields.size() != 4) {
            *error = where
                + QStringLiteral("want START DURATION ENDPOINT FAULT[,FAULT...], not <%1>")
                      .arg(QString::fromUtf8(line.left(200)));
            return false;
        }
        bool numbers[2] = {false, false};
        const double start = fields.at(0).toDouble(&numbers[0]);
        const double duration = fields.at(1).toDouble(&numbers[1]);
        for (int n = 0; n < 2; ++n) {
            if (!numbers[n]) {
                *error = where
                    + QStringLiteral("%1 <%2> is not a number of seconds")
                          .arg(QLatin1String(n == 0 ? "START" : "DURATION"), QString::fromUtf8(fields.at(n).left(200)));
                return false;
            }
        }
        Avrel_sim_timed_fault entry;
        QString why;
        // The two fields are joined to the option form: ENDPOINT "E" and FAULT "F" become "E:F".
        if (!make_sim_timed_fault(start, duration, QString::fromUtf8(fields.at(2) + ':' + fields.at(3)), &entry,
                                  &why)) {
            *error = where + why;
            return false;
        }
        entry.line = i + 1;
        read.append(entry);
    }
    *schedule = read;
    return true;
}

bool read_sim_schedule(const QString &file, Avrel_sim_schedule *schedule, QString *error)
{
    QFile in(file);
    if (!in.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("%1: %2").arg(file, in.errorString());
        return false;
    }
    if (in.size() > sim_max_schedule_bytes) {
        *error = QStringLiteral("%1: over %2 bytes").arg(file).arg(sim_max_schedule_bytes);
        return false;
    }
    // Both texts go in through one arg() call, so a "%1" inside the file name is not taken for a
    // place marker.
    if (!parse_sim_schedule(in.read(sim_max_schedule_bytes), schedule, error)) {
        *error = QStringLiteral("%1: %2").arg(file, *error);
        return false;
    }
    return true;
}
