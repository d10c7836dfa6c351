// SPDX-License-Identifier: GPL-3.0-or-later
// One line of a .lst file: whether it is an object, its columns, its
// epoch's date; and the rows that the list window makes itself.
#include "lst_line.h"

#include <QDate>
#include <QVarLengthArray>

#include <charconv>

namespace {

bool is_ascii_digit(QChar c)
{
    const ushort u = c.unicode();
    return u >= '0' && u <= '9';
}

bool is_ascii_letter(QChar c)
{
    const ushort u = c.unicode();
    return (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z');
}

// Skips a non-empty run of characters of one kind; false when there is none.
template <typename Predicate>
bool skip_run(const QString &text, int *pos, Predicate predicate)
{
    const int start = *pos;
    while (*pos < text.size() && predicate(text.at(*pos)))
        ++*pos;
    return *pos > start;
}

// Bits of the ASCII characters below 64 that the reader looks for.
constexpr quint64 bit(int c)
{
    return quint64(1) << c;
}
constexpr quint64 pattern_spaces = bit(' ') | bit('\t') | bit('\n') | bit('\v') | bit('\f') | bit('\r');
constexpr quint64 column_separators = bit(':') | bit(';') | bit('#');

inline bool in_set(unsigned c, quint64 set)
{
    return c < 64 && ((set >> c) & 1) != 0;
}

// Lines are parsed from their text (UTF-16) or, when they are plain ASCII,
// straight from the file's bytes; both read the same characters. White
// space is what QChar::isSpace() says it is.
inline bool is_white(ushort u)
{
    return u < 0x80 ? in_set(u, pattern_spaces) : QChar::isSpace(u);
}

inline bool is_white(uchar c)
{
    return in_set(c, pattern_spaces);
}

inline QString text_of(const ushort *data, int size)
{
    return QString(reinterpret_cast<const QChar *>(data), size);
}

inline QString text_of(const uchar *data, int size)
{
    return QString::fromLatin1(reinterpret_cast<const char *>(data), size);
}

// The text with white space trimmed and every inner run of it replaced by
// one blank character, as QString::simplified() does; with ':' as the
// blank this turns the blank form of a coordinate column into the colon
// form that the coordinate readers understand. Columns are short: they
// are simplified on the stack and copied once, at their size.
template <typename Char>
class Simplified
{
public:
    Simplified(const Char *begin, const Char *end, Char blank)
    {
        while (begin < end && is_white(*begin))
            ++begin;
        while (end > begin && is_white(end[-1]))
            --end;
        out.resize(int(end - begin));
        Char *const first = out.data();
        Char *to = first;
        bool in_space = false;
        for (const Char *p = begin; p < end; ++p) {
            const Char c = *p;
            if (is_white(c)) {
                if (!in_space)
                    *to++ = blank;
                in_space = true;
            } else {
                *to++ = c;
                in_space = false;
            }
        }
        size = int(to - first);
    }

    bool operator==(QLatin1String text) const
    {
        if (size != text.size())
            return false;
        for (int i = 0; i < size; ++i)
            if (out[i] != Char(text.data()[i]))
                return false;
        return true;
    }

    bool operator==(const QString &text) const
    {
        if (size != text.size())
            return false;
        const ushort *const chars = text.utf16();
        for (int i = 0; i < size; ++i)
            if (ushort(out[i]) != chars[i])
                return false;
        return true;
    }

    QString text() const { return text_of(out.constData(), size); }

private:
    QVarLengthArray<Char, 128> out;
    int size = 0;
};

// The epoch texts of nearly every line share one string, and the lines of
// any other epoch share one per epoch while it is among the last few seen
// (a list of a few nights' dates): a list of a million lines would
// otherwise hold a copy of its epoch for each.
template <typename Char>
QString epoch_of_column(const Char *begin, const Char *end)
{
    static const QString j2000 = QStringLiteral("2000.0");
    static const QString b1950 = QStringLiteral("1950.0");
    const Simplified<Char> column(begin, end, Char(' '));
    if (column == QLatin1String("2000.0"))
        return j2000;
    if (column == QLatin1String("1950.0"))
        return b1950;
    struct Seen
    {
        QString column;
        QString epoch;
    };
    constexpr int kept = 8;
    // Per thread, so that lists may be read on any.
    thread_local Seen seen[kept];
    thread_local int next = 0;
    for (const Seen &one : seen)
        if (!one.column.isNull() && column == one.column)
            return one.epoch;
    Seen &place = seen[next];
    next = (next + 1) % kept;
    place.column = column.text();
    place.epoch = lst_epoch_text(place.column);
    return place.epoch;
}

// "^\s*[0-9]+\s+[0-9]+\s+[0-9]+", \s being ASCII white space only, as a
// regular expression's without Unicode properties.
template <typename Char>
bool object_start(const Char *p, const Char *end)
{
    while (p < end && in_set(*p, pattern_spaces))
        ++p;
    for (int group = 0; group < 3; ++group) {
        if (group > 0) {
            const Char *const spaces = p;
            while (p < end && in_set(*p, pattern_spaces))
                ++p;
            if (p == spaces)
                return false;
        }
        const Char *const digits = p;
        while (p < end && *p >= '0' && *p <= '9')
            ++p;
        if (p == digits)
            return false;
    }
    return true;
}

template <typename Char>
Avrel_lst_line parse_line(const Char *const data, const Char *const end)
{
    Avrel_lst_line result;
    if (!object_start(data, end))
        return result;

    // One pass over the line finds the columns that matter (the first
    // four and the last) without copying any of them.
    const Char *column_start[4] = {};
    const Char *column_end[4] = {};
    int count = 0;
    const Char *start = data;
    const Char *last_start = data;
    const Char *hash = nullptr;
    for (const Char *p = data;; ++p) {
        if (p < end) {
            if (!in_set(*p, column_separators))
                continue;
            if (*p == '#' && !hash)
                hash = p;
        }
        if (count < 4) {
            column_start[count] = start;
            column_end[count] = p;
        }
        last_start = start;
        ++count;
        start = p + 1;
        if (p == end)
            break;
    }
    if (count < 2)
        return result;

    result.is_object = true;
    result.ra_text = Simplified<Char>(column_start[0], column_end[0], Char(':')).text();
    result.dec_text = Simplified<Char>(column_start[1], column_end[1], Char(':')).text();
    result.name = QStringLiteral("Unknown");
    result.epoch_text = QStringLiteral("2000.0");
    if (count == 2) {
        result.setter = Lst_setter::ra_dec;
        return result;
    }
    if (count == 3 && hash) {
        result.name = Simplified<Char>(column_start[2], column_end[2], Char(' ')).text();
        result.setter = Lst_setter::name_ra_dec;
        return result;
    }
    result.setter = Lst_setter::full;
    result.epoch_text = epoch_of_column(column_start[2], column_end[2]);
    if (count == 3)
        return result;
    result.name = Simplified<Char>(hash ? hash + 1 : last_start, end, Char(' ')).text();
    return result;
}

enum class Date_form { none, numeric, month_name };

// "^[0-9]+-[0-9]+-[0-9]+" or "^[0-9]+-[A-Za-z]+-[0-9]+" at the start.
Date_form date_form(const QString &text)
{
    int pos = 0;
    if (!skip_run(text, &pos, is_ascii_digit))
        return Date_form::none;
    if (pos >= text.size() || text.at(pos) != QLatin1Char('-'))
        return Date_form::none;
    ++pos;
    Date_form form = Date_form::none;
    if (skip_run(text, &pos, is_ascii_digit))
        form = Date_form::numeric;
    else if (skip_run(text, &pos, is_ascii_letter))
        form = Date_form::month_name;
    else
        return Date_form::none;
    if (pos >= text.size() || text.at(pos) != QLatin1Char('-'))
        return Date_form::none;
    ++pos;
    if (!skip_run(text, &pos, is_ascii_digit))
        return Date_form::none;
    return form;
}

// As QString::toInt, quickly for the usual short run of digits.
int read_int(QStringView part)
{
    if (part.size() > 0 && part.size() <= 9) {
        int value = 0;
        for (const QChar c : part) {
            const ushort u = c.unicode();
            if (u < '0' || u > '9')
                return part.toInt();
            value = value * 10 + (u - '0');
        }
        return value;
    }
    return part.toInt();
}

int month_from_name(QStringView part)
{
    static const char names[12][4] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                      "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    for (int month = 0; month < 12; ++month)
        if (part == QLatin1String(names[month]))
            return month + 1;
    return 0;
}

} // namespace

bool starts_like_object_line(const QString &line)
{
    const ushort *const data = line.utf16();
    return object_start(data, data + line.size());
}

QString lst_epoch_text(const QString &column)
{
    const Date_form form = date_form(column);
    if (form == Date_form::none)
        return column;
    // Day, month and year are the first three parts between '-', the year
    // up to its '.'; they are read in place.
    const QStringView text(column);
    const int first = int(text.indexOf(QLatin1Char('-')));
    const int second = int(text.indexOf(QLatin1Char('-'), first + 1));
    int third = int(text.indexOf(QLatin1Char('-'), second + 1));
    if (third < 0)
        third = int(text.size());
    const QStringView month_part = text.mid(first + 1, second - first - 1);
    QStringView year_part = text.mid(second + 1, third - second - 1);
    const int dot = int(year_part.indexOf(QLatin1Char('.')));
    if (dot >= 0)
        year_part = year_part.left(dot);
    const int day = read_int(text.left(first));
    const int month = form == Date_form::numeric ? read_int(month_part) : month_from_name(month_part);
    const int year = read_int(year_part);
    const QDate date(year, month, day);
    // A date that names no real day has no fractional year; the observer's
    // own text tells more than any number made up for it.
    if (!date.isValid())
        return column;
    const double epoch = date.year() + double(date.dayOfYear()) / double(date.daysInYear());
    // Fixed, two decimals, rounded from the exact value, whatever the locale.
    char buffer[32];
    const std::to_chars_result written = std::to_chars(buffer, buffer + sizeof buffer, epoch, std::chars_format::fixed,
                                                       2);
    return QString::fromLatin1(buffer, int(written.ptr - buffer));
}

Avrel_lst_line parse_lst_line(const QString &line)
{
    const ushort *const data = line.utf16();
    return parse_line(data, data + line.size());
}

void apply_lst_line(const Avrel_lst_line &line, Avrel_object &record)
{
    switch (line.setter) {
    case Lst_setter::none: return;
    case Lst_setter::ra_dec: record.set_object(line.ra_text, line.dec_text); break;
    case Lst_setter::name_ra_dec: record.set_object(line.name, line.ra_text, line.dec_text); break;
    case Lst_setter::full: record.set_object(line.name, line.ra_text, line.dec_text, line.epoch_text); break;
    }
    record.no_coords = false;
}

QString lst_object_row_prefix(const QString &ra_text, const QString &dec_text, const QString &epoch_text)
{
    QString ra = ra_text;
    ra.replace(QLatin1Char(':'), QLatin1Char(' '));
    QString dec = dec_text;
    dec.replace(QLatin1Char(':'), QLatin1Char(' '));
    // Built piece by piece rather than with QString::arg, so that a '%' in
    // a typed text is never taken for a place marker.
    return QLatin1Char(' ') + ra.leftJustified(11) + QLatin1String(" : ") + dec.leftJustified(11) + QLatin1String(" ; ")
        + epoch_text.leftJustified(6) + QLatin1Char(' ');
}

QString lst_object_row(const QString &ra_text, const QString &dec_text, const QString &epoch_text, const QString &name)
{
    return lst_object_row_prefix(ra_text, dec_text, epoch_text) + lst_comment_row(name);
}

QString lst_comment_row(const QString &text)
{
    return QLatin1String("# ") + text;
}

bool lst_coordinates_accepted(const QString &ra_text, const QString &dec_text)
{
    if (ra_text.size() <= 1 || dec_text.size() <= 1)
        return false;
    if (!is_ascii_digit(ra_text.at(0)))
        return false;
    int pos = 0;
    while (pos < dec_text.size() && (dec_text.at(pos) == QLatin1Char('+') || dec_text.at(pos) == QLatin1Char('-')))
        ++pos;
    return pos < dec_text.size() && is_ascii_digit(dec_text.at(pos));
}

Avrel_lst_line parse_lst_ascii_line(const char *data, int size)
{
    const uchar *const ascii = reinterpret_cast<const uchar *>(data);
    return parse_line(ascii, ascii + size);
}
