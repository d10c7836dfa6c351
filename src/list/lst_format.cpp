#include "lst_format.h"

#include "list/lst_row_bytes.h"
#include "objects/avrel_object.h"

#include <QDate>
#include <QFile>
#include <QFileInfo>
#include <QTextCodec>

#include <charconv>
#include <cstring>

namespace {

// The white space of the object-line pattern: ASCII blanks only, as a
// regular expression's \s without Unicode properties.
bool is_pattern_space(QChar c)
{
    const ushort u = c.unicode();
    return u == ' ' || (u >= '\t' && u <= '\r');
}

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

// The text with white space trimmed and every inner run of it replaced by
// one blank character, as QString::simplified() does; with ':' as the
// blank this turns the blank form of a coordinate column into the colon
// form that the coordinate readers understand. Lists are read by the
// hundred thousand lines: the result is allocated once, at its size.
bool is_white(QChar c)
{
    const ushort u = c.unicode();
    return u < 0x80 ? u == ' ' || (u >= '\t' && u <= '\r') : c.isSpace();
}

QString simplified_text(const QChar *begin, const QChar *end, QChar blank)
{
    while (begin < end && is_white(*begin))
        ++begin;
    while (end > begin && is_white(end[-1]))
        --end;
    const int size = int(end - begin);
    // Columns are short: they are simplified on the stack and copied once.
    constexpr int short_column = 128;
    QChar buffer[short_column];
    QString long_out;
    QChar *const out = size <= short_column ? buffer : (long_out.resize(size), long_out.data());
    QChar *to = out;
    bool in_space = false;
    for (const QChar *p = begin; p < end; ++p) {
        if (is_white(*p)) {
            if (!in_space)
                *to++ = blank;
            in_space = true;
        } else {
            *to++ = *p;
            in_space = false;
        }
    }
    const int simplified_size = int(to - out);
    if (out == buffer)
        return QString(buffer, simplified_size);
    long_out.truncate(simplified_size);
    return long_out;
}

// The epoch texts of nearly every line share one string.
QString shared_epoch(QString epoch)
{
    static const QString j2000 = QStringLiteral("2000.0");
    static const QString b1950 = QStringLiteral("1950.0");
    if (epoch == j2000)
        return j2000;
    if (epoch == b1950)
        return b1950;
    return epoch;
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

// Whether the bytes are well-formed UTF-8: no overlong forms, no
// surrogates, nothing past U+10FFFF.
bool valid_utf8(const uchar *p, const uchar *end)
{
    while (p < end) {
        const uchar c = *p;
        if (c < 0x80) {
            ++p;
            continue;
        }
        int extra = 0;
        uchar low = 0x80;
        uchar high = 0xbf;
        if (c >= 0xc2 && c <= 0xdf) {
            extra = 1;
        } else if (c >= 0xe0 && c <= 0xef) {
            extra = 2;
            if (c == 0xe0)
                low = 0xa0;
            else if (c == 0xed)
                high = 0x9f;
        } else if (c >= 0xf0 && c <= 0xf4) {
            extra = 3;
            if (c == 0xf0)
                low = 0x90;
            else if (c == 0xf4)
                high = 0x8f;
        } else {
            return false;
        }
        if (end - p <= extra || p[1] < low || p[1] > high)
            return false;
        for (int k = 2; k <= extra; ++k)
            if ((p[k] & 0xc0) != 0x80)
                return false;
        p += extra + 1;
    }
    return true;
}

// Every CR goes, as in a text-mode stream; a NUL is shown as U+FFFD.
void drop_cr_and_nul(QString *text)
{
    QChar *const begin = text->data();
    QChar *out = begin;
    for (const QChar c : qAsConst(*text)) {
        if (c == QLatin1Char('\r'))
            continue;
        *out++ = c.unicode() == 0 ? QChar(QChar::ReplacementCharacter) : c;
    }
    text->truncate(int(out - begin));
}

// Decodes the lines of one file, and tells whether a line's text, saved in
// the locale's encoding, gives back its bytes.
class Line_decoder
{
public:
    explicit Line_decoder(QTextCodec *file_codec)
        : primary(file_codec), locale(QTextCodec::codecForLocale()),
          primary_utf8(file_codec->mibEnum() == 106), locale_utf8(locale->mibEnum() == 106),
          ascii_fast(ascii_as_ascii(file_codec) && ascii_as_ascii(locale)),
          fallback(QTextCodec::codecForName("Windows-1251"))
    {
    }

    QString decode(const char *data, int size, bool *exact) const
    {
        const uchar *const begin = reinterpret_cast<const uchar *>(data);
        const uchar *const end = begin + size;
        bool high = false;
        bool odd = false; // CR or NUL
        scan(begin, end, &high, &odd);
        if (!high && ascii_fast) {
            QString text = QString::fromLatin1(data, size);
            *exact = !odd;
            if (odd)
                drop_cr_and_nul(&text);
            return text;
        }
        QString text;
        bool decoded_as_locale = false;
        if (primary_utf8 ? valid_utf8(begin, end) : valid_in_primary(data, size)) {
            text = primary_utf8 ? QString::fromUtf8(data, size) : primary->toUnicode(data, size);
            decoded_as_locale = primary == locale;
        } else {
            text = fallback->toUnicode(data, size);
        }
        if (odd) {
            drop_cr_and_nul(&text);
            *exact = false;
        } else if (decoded_as_locale && locale_utf8) {
            *exact = true;
        } else {
            *exact = locale->fromUnicode(text) == QByteArray::fromRawData(data, size);
        }
        return text;
    }

private:
    // Whether any byte has its high bit set, and whether any is CR or NUL,
    // eight bytes at a time.
    static void scan(const uchar *p, const uchar *end, bool *high, bool *odd)
    {
        constexpr quint64 ones = 0x0101010101010101ull;
        constexpr quint64 highs = 0x8080808080808080ull;
        quint64 high_bits = 0;
        quint64 odd_bits = 0;
        for (; end - p >= 8; p += 8) {
            quint64 word;
            std::memcpy(&word, p, 8);
            high_bits |= word;
            const quint64 cr = word ^ (ones * '\r');
            odd_bits |= ((word - ones) & ~word) | ((cr - ones) & ~cr);
        }
        bool tail_odd = false;
        for (; p < end; ++p) {
            high_bits |= *p;
            tail_odd = tail_odd || *p == '\r' || *p == 0;
        }
        *high = (high_bits & highs) != 0;
        // (w - 1...) & ~w has a high bit set exactly when w has a zero byte.
        *odd = tail_odd || (odd_bits & highs) != 0;
    }

    bool valid_in_primary(const char *data, int size) const
    {
        QTextCodec::ConverterState state(QTextCodec::IgnoreHeader);
        primary->toUnicode(data, size, &state);
        return state.invalidChars == 0 && state.remainingChars == 0;
    }

    QTextCodec *primary;
    QTextCodec *locale;
    bool primary_utf8;
    bool locale_utf8;
    bool ascii_fast;
    QTextCodec *fallback;
};

} // namespace

bool starts_like_object_line(const QString &line)
{
    int pos = 0;
    skip_run(line, &pos, is_pattern_space);
    return skip_run(line, &pos, is_ascii_digit) && skip_run(line, &pos, is_pattern_space)
           && skip_run(line, &pos, is_ascii_digit) && skip_run(line, &pos, is_pattern_space)
           && skip_run(line, &pos, is_ascii_digit);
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
    const std::to_chars_result written =
        std::to_chars(buffer, buffer + sizeof buffer, epoch, std::chars_format::fixed, 2);
    return QString::fromLatin1(buffer, int(written.ptr - buffer));
}

Lst_line parse_lst_line(const QString &line)
{
    Lst_line result;
    if (!starts_like_object_line(line))
        return result;

    // One pass over the line finds the columns that matter (the first
    // four and the last) without copying any of them.
    const QChar *const data = line.constData();
    const int size = line.size();
    int column_start[4] = {};
    int column_end[4] = {};
    int count = 0;
    int start = 0;
    int last_start = 0;
    int hash = -1;
    for (int i = 0; i <= size; ++i) {
        if (i < size) {
            const ushort u = data[i].unicode();
            if (u != ':' && u != ';' && u != '#')
                continue;
            if (u == '#' && hash < 0)
                hash = i;
        }
        if (count < 4) {
            column_start[count] = start;
            column_end[count] = i;
        }
        last_start = start;
        ++count;
        start = i + 1;
    }
    if (count < 2)
        return result;

    const auto column = [&](int k, QChar blank) {
        return simplified_text(data + column_start[k], data + column_end[k], blank);
    };
    result.is_object = true;
    result.ra_text = column(0, QLatin1Char(':'));
    result.dec_text = column(1, QLatin1Char(':'));
    result.name = QStringLiteral("Unknown");
    result.epoch_text = QStringLiteral("2000.0");
    if (count == 2) {
        result.setter = Lst_setter::ra_dec;
        return result;
    }
    if (count == 3 && hash >= 0) {
        result.name = column(2, QLatin1Char(' '));
        result.setter = Lst_setter::name_ra_dec;
        return result;
    }
    result.setter = Lst_setter::full;
    result.epoch_text = shared_epoch(lst_epoch_text(column(2, QLatin1Char(' '))));
    if (count == 3)
        return result;
    const int name_start = hash >= 0 ? hash + 1 : last_start;
    result.name = simplified_text(data + name_start, data + size, QLatin1Char(' '));
    return result;
}

void apply_lst_line(const Lst_line &line, Avrel_object &record)
{
    switch (line.setter) {
    case Lst_setter::none:
        return;
    case Lst_setter::ra_dec:
        record.set_object(line.ra_text, line.dec_text);
        break;
    case Lst_setter::name_ra_dec:
        record.set_object(line.name, line.ra_text, line.dec_text);
        break;
    case Lst_setter::full:
        record.set_object(line.name, line.ra_text, line.dec_text, line.epoch_text);
        break;
    }
    record.no_coords = false;
}

QString lst_object_row_prefix(const QString &ra_text, const QString &dec_text,
                              const QString &epoch_text)
{
    QString ra = ra_text;
    ra.replace(QLatin1Char(':'), QLatin1Char(' '));
    QString dec = dec_text;
    dec.replace(QLatin1Char(':'), QLatin1Char(' '));
    // Built piece by piece rather than with QString::arg, so that a '%' in
    // a typed text is never taken for a place marker.
    return QLatin1Char(' ') + ra.leftJustified(11) + QLatin1String(" : ") + dec.leftJustified(11)
           + QLatin1String(" ; ") + epoch_text.leftJustified(6) + QLatin1Char(' ');
}

QString lst_object_row(const QString &ra_text, const QString &dec_text,
                       const QString &epoch_text, const QString &name)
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
    while (pos < dec_text.size()
           && (dec_text.at(pos) == QLatin1Char('+') || dec_text.at(pos) == QLatin1Char('-')))
        ++pos;
    return pos < dec_text.size() && is_ascii_digit(dec_text.at(pos));
}

Lst_lines lst_split_lines(const QByteArray &bytes)
{
    Lst_lines lines;
    if (bytes.isEmpty())
        return lines;
    QTextCodec *const locale = QTextCodec::codecForLocale();
    QTextCodec *const codec = QTextCodec::codecForUtfText(bytes, locale);
    if (codec != locale && codec->mibEnum() != 106) {
        // UTF-16 or UTF-32: its lines have no bytes of their own that a
        // line of LF-ended text could carry; they are saved as text.
        QString text = codec->toUnicode(bytes);
        if (text.startsWith(QChar(QChar::ByteOrderMark)))
            text.remove(0, 1);
        if (text.isEmpty())
            return lines;
        if (text.endsWith(QLatin1Char('\n')))
            text.chop(1);
        lines.texts = text.split(QLatin1Char('\n'));
        for (QString &line : lines.texts) {
            if (line.contains(QLatin1Char('\r')) || line.contains(QChar(0)))
                drop_cr_and_nul(&line);
            lines.saved_size += locale_bytes_size(line) + 1;
        }
        return lines;
    }

    // The byte-order mark stays with the first line's bytes but is not shown.
    const int shown_from = bytes.startsWith("\xef\xbb\xbf") ? 3 : 0;
    if (shown_from == bytes.size())
        return lines;
    const Line_decoder decoder(codec);
    const char *const data = bytes.constData();
    const int size = bytes.size();
    int start = 0;
    while (start < size) {
        const char *const newline = static_cast<const char *>(
            std::memchr(data + start, '\n', size_t(size - start)));
        const int end = newline ? int(newline - data) : size;
        int line_size = end - start;
        // A CR before the LF (or at the end of the last line) is part of
        // the line end.
        if (line_size > 0 && data[end - 1] == '\r')
            --line_size;
        const int skip = start == 0 ? qMin(shown_from, line_size) : 0;
        bool exact = false;
        lines.texts.append(decoder.decode(data + start + skip, line_size - skip, &exact));
        if (!exact || skip > 0) {
            if (lines.own_bytes.isEmpty())
                lines.own_bytes.resize(lines.texts.size() - 1);
            lines.own_bytes.append(QByteArray(data + start, line_size));
        } else if (!lines.own_bytes.isEmpty()) {
            lines.own_bytes.append(QByteArray());
        }
        lines.saved_size += line_size + 1;
        start = end + 1;
    }
    return lines;
}

QStringList lst_lines_from_bytes(const QByteArray &bytes)
{
    return lst_split_lines(bytes).texts;
}

Lst_read read_lst_file(const QString &path, Lst_lines *lines, qint64 size_limit)
{
    // Only regular files: a directory cannot be read, and a device or a
    // pipe could block or never end.
    const QFileInfo info(path);
    if (!info.isFile())
        return Lst_read::not_read;
    if (info.size() > size_limit)
        return Lst_read::too_large;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return Lst_read::not_read;
    // The file may have grown since it was looked at.
    const QByteArray bytes = file.read(size_limit + 1);
    if (file.error() != QFileDevice::NoError)
        return Lst_read::not_read;
    if (bytes.size() > size_limit)
        return Lst_read::too_large;
    *lines = lst_split_lines(bytes);
    return Lst_read::done;
}

Lst_read read_lst_lines(const QString &path, QStringList *lines, qint64 size_limit)
{
    Lst_lines read;
    const Lst_read result = read_lst_file(path, &read, size_limit);
    if (result == Lst_read::done)
        *lines = read.texts;
    return result;
}
