#include "sim_faults.h"

#include <QStringList>

#include <random>

namespace {

QByteArray garbage_body()
{
    // Fixed seed: a failing client test sees the same bytes on every run.
    std::minstd_rand random(20260101u);
    const QByteArray openers = QByteArrayLiteral("!$%^*~`|;<>?\x01\x7f\xc3\xff");
    QByteArray junk;
    for (int line = 0; line < 12; ++line) {
        junk.append(openers.at(int(random() % unsigned(openers.size()))));
        const int length = 10 + int(random() % 60u);
        for (int i = 0; i < length; ++i) {
            char c = char(1 + random() % 255u);
            if (c == '\n')
                c = '\r';
            junk.append(c);
        }
        junk.append('\n');
    }
    return junk;
}

}  // namespace

QByteArray apply_body_fault(const QByteArray &body, Avrel_sim_body_fault fault)
{
    switch (fault) {
    case Avrel_sim_body_fault::none:
        return body;
    case Avrel_sim_body_fault::garbage:
        return garbage_body();
    case Avrel_sim_body_fault::overlong_line: {
        QByteArray line = QByteArrayLiteral("X-overlong=");
        line.append(QByteArray(sim_overlong_line_size - line.size(), 'x'));
        line.append('\n');
        const int first_end = body.indexOf('\n');
        QByteArray result = body;
        result.insert(first_end < 0 ? body.size() : first_end + 1, line);
        return result;
    }
    case Avrel_sim_body_fault::nul_bytes: {
        static const char tail[] = "\0\x01junk";
        const QByteArray junk(tail, int(sizeof tail) - 1);
        QByteArray result;
        const QList<QByteArray> lines = body.split('\n');
        for (int i = 0; i < lines.size(); ++i) {
            const bool last = i == lines.size() - 1;
            if (last && lines.at(i).isEmpty())
                break;
            result.append(lines.at(i));
            result.append(junk);
            if (!last)
                result.append('\n');
        }
        return result;
    }
    case Avrel_sim_body_fault::empty:
        return QByteArray();
    case Avrel_sim_body_fault::no_final_newline: {
        QByteArray result = body;
        if (result.endsWith('\n'))
            result.chop(1);
        return result;
    }
    }
    return body;
}

QString sim_endpoint_name(Avrel_sim_endpoint endpoint)
{
    switch (endpoint) {
    case Avrel_sim_endpoint::users:
        return QStringLiteral("users");
    case Avrel_sim_endpoint::state:
        return QStringLiteral("state");
    case Avrel_sim_endpoint::command:
        return QStringLiteral("command");
    case Avrel_sim_endpoint::horizon:
        return QStringLiteral("horizon");
    }
    return QString();
}

bool parse_sim_fault_option(const QString &text, QList<Avrel_sim_endpoint> *endpoints,
                            Avrel_sim_fault *fault, QString *error)
{
    const int colon = text.indexOf(QLatin1Char(':'));
    if (colon <= 0 || colon == text.size() - 1) {
        *error = QStringLiteral("fault <%1>: want ENDPOINT:FAULT[,FAULT...]").arg(text);
        return false;
    }
    const QString where = text.left(colon);
    const QList<Avrel_sim_endpoint> all = {Avrel_sim_endpoint::users, Avrel_sim_endpoint::state,
                                           Avrel_sim_endpoint::command,
                                           Avrel_sim_endpoint::horizon};
    QList<Avrel_sim_endpoint> chosen;
    for (Avrel_sim_endpoint endpoint : all) {
        if (where == QLatin1String("all") || where == sim_endpoint_name(endpoint))
            chosen.append(endpoint);
    }
    if (chosen.isEmpty()) {
        *error = QStringLiteral("fault <%1>: endpoint is users, state, command, horizon or all")
                     .arg(text);
        return false;
    }
    Avrel_sim_fault read;
    const QStringList items = text.mid(colon + 1).split(QLatin1Char(','));
    for (const QString &item : items) {
        const int equals = item.indexOf(QLatin1Char('='));
        const QString name = equals < 0 ? item : item.left(equals);
        const QString value = equals < 0 ? QString() : item.mid(equals + 1);
        bool number = false;
        if (name == QLatin1String("delay") && equals > 0) {
            read.delay_ms = value.toInt(&number);
            if (!number || read.delay_ms < 0) {
                *error = QStringLiteral("fault <%1>: delay is milliseconds, 0 or more").arg(text);
                return false;
            }
        } else if (name == QLatin1String("status") && equals > 0) {
            read.http_status = value.toInt(&number);
            if (!number || read.http_status < 100 || read.http_status > 599) {
                *error = QStringLiteral("fault <%1>: status is an HTTP status, 100 to 599")
                             .arg(text);
                return false;
            }
        } else if (item == QLatin1String("hang")) {
            read.hang = true;
        } else if (item == QLatin1String("close")) {
            read.close_mid_body = true;
        } else if (name == QLatin1String("body") && equals > 0) {
            if (value == QLatin1String("garbage"))
                read.body = Avrel_sim_body_fault::garbage;
            else if (value == QLatin1String("overlong"))
                read.body = Avrel_sim_body_fault::overlong_line;
            else if (value == QLatin1String("nul"))
                read.body = Avrel_sim_body_fault::nul_bytes;
            else if (value == QLatin1String("empty"))
                read.body = Avrel_sim_body_fault::empty;
            else if (value == QLatin1String("nonewline"))
                read.body = Avrel_sim_body_fault::no_final_newline;
            else {
                *error = QStringLiteral("fault <%1>: body is garbage, overlong, nul, empty or "
                                        "nonewline")
                             .arg(text);
                return false;
            }
        } else {
            *error = QStringLiteral("fault <%1>: unknown <%2>; use delay=MS, status=CODE, hang, "
                                    "close or body=KIND")
                         .arg(text, item);
            return false;
        }
    }
    *endpoints = chosen;
    *fault = read;
    return true;
}
