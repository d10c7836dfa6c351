#include "reply_lines.h"

QList<QByteArray> reply_lines(const QByteArray &body, bool keep_newline)
{
    QList<QByteArray> lines;
    int start = 0;
    while (start < body.size()) {
        const int end = body.indexOf('\n', start);
        if (end < 0) {
            lines.append(body.mid(start));
            break;
        }
        lines.append(body.mid(start, end - start + (keep_newline ? 1 : 0)));
        start = end + 1;
    }
    return lines;
}

QByteArray cut_at_nul(const QByteArray &line)
{
    const int nul = line.indexOf('\0');
    return nul < 0 ? line : line.left(nul);
}

QString line_text(const QByteArray &line)
{
    return QString::fromUtf8(cut_at_nul(line));
}
