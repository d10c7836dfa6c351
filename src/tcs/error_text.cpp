#include "error_text.h"

QString masked_error_text(const QString &text)
{
    static const QString item = QStringLiteral("Pass=");
    QString masked = text;
    int from = 0;
    while ((from = masked.indexOf(item, from)) >= 0) {
        // Only a query item: "Pass=" right after '?' or '&'.
        const bool in_query = from > 0
                              && (masked.at(from - 1) == QLatin1Char('?')
                                  || masked.at(from - 1) == QLatin1Char('&'));
        int end = from + item.size();
        if (in_query) {
            const int start = end;
            while (end < masked.size() && masked.at(end) != QLatin1Char('&') && !masked.at(end).isSpace())
                ++end;
            if (end > start) {
                masked.replace(start, end - start, QStringLiteral("***"));
                end = start + 3;
            }
        }
        from = end;
    }
    return masked;
}
