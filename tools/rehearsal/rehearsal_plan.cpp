#include "rehearsal_plan.h"

#include <QFile>
#include <QRandomGenerator>
#include <QRegularExpression>

QStringList random_fault_kinds()
{
    return {QStringLiteral("status=500"), QStringLiteral("hang"), QStringLiteral("trickle=1000"),
            QStringLiteral("reset"), QStringLiteral("body=garbage"), QStringLiteral("oversize=8")};
}

QList<Avrel_planned_fault> random_fault_plan(double night_seconds, double every, quint32 seed,
                                             double fault_duration, double quiet_end)
{
    QList<Avrel_planned_fault> plan;
    if (every <= 0.0)
        return plan;
    QRandomGenerator random(seed);
    const QStringList kinds = random_fault_kinds();
    const QStringList endpoints{QStringLiteral("state"), QStringLiteral("command")};
    for (double start = every; start <= night_seconds - quiet_end; start += every) {
        Avrel_planned_fault fault;
        fault.start = start;
        fault.duration = fault_duration;
        fault.endpoint = endpoints.at(static_cast<int>(random.bounded(2u)));
        fault.fault = kinds.at(static_cast<int>(random.bounded(static_cast<quint32>(kinds.size()))));
        plan.append(fault);
    }
    return plan;
}

QList<Avrel_planned_fault> parse_fault_schedule(const QString &text, QString *error)
{
    QList<Avrel_planned_fault> plan;
    const QStringList lines = text.split(QLatin1Char('\n'));
    const QRegularExpression blanks(QStringLiteral("\\s+"));
    for (int i = 0; i < lines.size(); ++i) {
        const QString line = lines.at(i).trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        const QStringList fields = line.split(blanks);
        bool start_ok = false;
        bool duration_ok = false;
        Avrel_planned_fault fault;
        if (fields.size() == 4) {
            fault.start = fields.at(0).toDouble(&start_ok);
            fault.duration = fields.at(1).toDouble(&duration_ok);
            fault.endpoint = fields.at(2);
            fault.fault = fields.at(3);
        }
        if (!start_ok || !duration_ok || fault.start < 0.0 || fault.duration <= 0.0) {
            *error = QStringLiteral("line %1: expected START DURATION ENDPOINT FAULT, got \"%2\"")
                         .arg(i + 1)
                         .arg(line.left(200));
            return {};
        }
        plan.append(fault);
    }
    return plan;
}

QList<Avrel_planned_fault> fault_plan_from_option(const QString &value, double night_seconds,
                                                  quint32 seed, QString *error)
{
    if (value.startsWith(QLatin1String("every:"))) {
        bool ok = false;
        const double every = value.mid(6).toDouble(&ok);
        if (!ok || every <= 0.0) {
            *error = QStringLiteral("--faults every:W takes a number of seconds above 0");
            return {};
        }
        return random_fault_plan(night_seconds, every, seed);
    }
    if (value.startsWith(QLatin1String("schedule:"))) {
        QFile file(value.mid(9));
        if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
            *error = QStringLiteral("cannot read the fault schedule %1").arg(file.fileName());
            return {};
        }
        QString parse_error;
        const QList<Avrel_planned_fault> plan
            = parse_fault_schedule(QString::fromUtf8(file.read(1 << 20)), &parse_error);
        if (!parse_error.isEmpty())
            *error = file.fileName() + QStringLiteral(": ") + parse_error;
        return plan;
    }
    if (value == QLatin1String("none"))
        return {};
    *error = QStringLiteral("--faults takes every:W, schedule:FILE or none");
    return {};
}
