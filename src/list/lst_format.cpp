// SPDX-License-Identifier: GPL-3.0-or-later
#include "lst_format.h"

#include "list/lst_row_bytes.h"
#include "list/text_encoding.h"
#include "objects/avrel_object.h"

#include <QDate>
#include <QFile>
#include <QFileInfo>
#include <QVarLengthArray>

#include <charconv>
#include <limits>
#include <utility>
#include <cstring>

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

    QString text() const { return text_of(out.constData(), size); }

private:
    QVarLengthArray<Char, 128> out;
    int size = 0;
};

// The epoch texts of nearly every line share one string.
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
    return lst_epoch_text(column.text());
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
Lst_line parse_line(const Char *const data, const Char *const end)
{
    Lst_line result;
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
    explicit Line_decoder(const Text_encoding &file_encoding)
        : primary(file_encoding), locale(Text_encoding::locale()),
          primary_utf8(primary.is_utf8()), locale_utf8(locale.is_utf8()),
          ascii_fast(primary.ascii_as_ascii() && locale.ascii_as_ascii()),
          fallback("Windows-1251")
    {
    }

    struct Line
    {
        QString text;
        bool exact = false;       // the text in the locale's encoding is the bytes
        bool plain_ascii = false; // ASCII without CR and NUL: the text is the bytes
    };

    Line decode(const char *data, int size) const
    {
        const uchar *const begin = reinterpret_cast<const uchar *>(data);
        const uchar *const end = begin + size;
        bool high = false;
        bool odd = false; // CR or NUL
        scan(begin, end, &high, &odd);
        Line line;
        if (!high && ascii_fast) {
            line.text = QString::fromLatin1(data, size);
            line.exact = !odd;
            line.plain_ascii = !odd;
            if (odd)
                drop_cr_and_nul(&line.text);
            return line;
        }
        bool decoded_as_locale = false;
        if (primary_utf8 ? valid_utf8(begin, end) : valid_in_primary(data, size)) {
            line.text = primary_utf8 ? QString::fromUtf8(data, size) : primary.decode(data, size);
            decoded_as_locale = primary == locale;
        } else {
            line.text = fallback.decode(data, size);
        }
        if (odd) {
            drop_cr_and_nul(&line.text);
            line.exact = false;
        } else if (decoded_as_locale && locale_utf8) {
            line.exact = true;
        } else {
            line.exact = locale.encode(line.text) == QByteArray::fromRawData(data, size);
        }
        return line;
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
        return primary.is_valid(data, size);
    }

    const Text_encoding primary;
    const Text_encoding locale;
    bool primary_utf8;
    bool locale_utf8;
    bool ascii_fast;
    const Text_encoding fallback;
};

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
    const std::to_chars_result written =
        std::to_chars(buffer, buffer + sizeof buffer, epoch, std::chars_format::fixed, 2);
    return QString::fromLatin1(buffer, int(written.ptr - buffer));
}

Lst_line parse_lst_line(const QString &line)
{
    const ushort *const data = line.utf16();
    return parse_line(data, data + line.size());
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

namespace {

// The record of one line, filled by the setter the line calls for; a
// record of this very class ends as that setter leaves it. The default
// locale has been set to C for the whole read.
Avrel_object *record_of(Lst_line &&line)
{
    auto *record = new Avrel_object(Avrel_object::C_locale_set());
    if (line.setter != Lst_setter::none) {
        record->adopt_texts(std::move(line.name), std::move(line.ra_text), std::move(line.dec_text),
                            std::move(line.epoch_text));
        record->no_coords = false;
    }
    return record;
}

} // namespace

// The bytes being read, and how far: UTF-16 and UTF-32 files as their
// decoded text, any other as bytes decoded line by line.
struct Lst_reader::State
{
    State(const QByteArray &file_bytes, const Text_encoding &encoding)
        : bytes(file_bytes), decoder(encoding), data(bytes.constData()), size(int(bytes.size()))
    {
    }

    QByteArray bytes;
    const Line_decoder decoder;
    const char *data;
    int size;
    int start = 0;      // of the next line in bytes or text
    int shown_from = 0; // the byte-order mark stays with the first line's bytes
    bool as_text = false;
    QString text;
    bool finished = false;
    bool with_records = false;
    Lst_lines lines;
    Avrel_objects records;

    void read_text_line();
    void read_byte_line();
};

Lst_reader::Lst_reader(const QByteArray &bytes, bool with_records)
{
    const Text_encoding &locale = Text_encoding::locale();
    const Text_encoding encoding = Text_encoding::from_byte_order_mark(bytes).value_or(locale);
    state = std::make_unique<State>(bytes, encoding);
    State &s = *state;
    s.with_records = with_records;
    s.finished = bytes.isEmpty();
    if (s.finished)
        return;
    if (encoding != locale && !encoding.is_utf8()) {
        // UTF-16 or UTF-32: its lines have no bytes of their own that a
        // line of LF-ended text could carry; they are saved as text.
        s.as_text = true;
        s.text = encoding.decode(bytes);
        s.bytes.clear();
        if (s.text.startsWith(QChar(QChar::ByteOrderMark)))
            s.text.remove(0, 1);
        s.finished = s.text.isEmpty();
        if (s.text.endsWith(QLatin1Char('\n')))
            s.text.chop(1);
        return;
    }
    s.shown_from = bytes.startsWith("\xef\xbb\xbf") ? 3 : 0;
    if (s.shown_from == bytes.size()) {
        s.finished = true;
        return;
    }
    int line_count = bytes.endsWith('\n') ? 0 : 1;
    for (const char *p = s.data;
         (p = static_cast<const char *>(std::memchr(p, '\n', size_t(s.data + s.size - p)))); ++p)
        ++line_count;
    s.lines.texts.reserve(line_count);
    if (with_records)
        s.records.reserve(line_count);
}

Lst_reader::~Lst_reader()
{
    qDeleteAll(state->records);
}

void Lst_reader::State::read_text_line()
{
    int end = text.indexOf(QLatin1Char('\n'), start);
    if (end < 0)
        end = text.size();
    QString line = text.mid(start, end - start);
    start = end + 1;
    finished = start > text.size();
    if (line.contains(QLatin1Char('\r')) || line.contains(QChar(0)))
        drop_cr_and_nul(&line);
    lines.saved_size += locale_bytes_size(line) + 1;
    lines.longest = qMax(lines.longest, int(line.size()));
    if (with_records)
        records.append(record_of(parse_lst_line(line)));
    lines.texts.append(std::move(line));
}

void Lst_reader::State::read_byte_line()
{
    const char *const newline =
        static_cast<const char *>(std::memchr(data + start, '\n', size_t(size - start)));
    const int end = newline ? int(newline - data) : size;
    int line_size = end - start;
    // A CR before the LF (or at the end of the last line) is part of the
    // line end.
    if (line_size > 0 && data[end - 1] == '\r')
        --line_size;
    const int skip = start == 0 ? qMin(shown_from, line_size) : 0;
    const char *const shown = data + start + skip;
    const int shown_size = line_size - skip;
    Line_decoder::Line line = decoder.decode(shown, shown_size);
    if (with_records) {
        const uchar *const ascii = reinterpret_cast<const uchar *>(shown);
        records.append(record_of(line.plain_ascii ? parse_line(ascii, ascii + shown_size)
                                                  : parse_lst_line(line.text)));
    }
    if (!line.exact || skip > 0) {
        if (lines.own_bytes.isEmpty())
            lines.own_bytes.resize(lines.texts.size());
        lines.own_bytes.append(QByteArray(data + start, line_size));
    } else if (!lines.own_bytes.isEmpty()) {
        lines.own_bytes.append(QByteArray());
    }
    lines.longest = qMax(lines.longest, int(line.text.size()));
    lines.texts.append(std::move(line.text));
    lines.saved_size += line_size + 1;
    start = end + 1;
    finished = start >= size;
}

bool Lst_reader::read_more(int max_lines)
{
    State &s = *state;
    if (s.finished)
        return false;
    // Whatever ran since the last lines may have set another locale.
    Avrel_object::set_c_locale();
    for (int n = 0; n < max_lines && !s.finished; ++n) {
        if (s.as_text)
            s.read_text_line();
        else
            s.read_byte_line();
    }
    return !s.finished;
}

bool Lst_reader::at_end() const
{
    return state->finished;
}

const Lst_lines &Lst_reader::lines() const
{
    return state->lines;
}

Lst_lines Lst_reader::take_lines()
{
    return std::exchange(state->lines, Lst_lines());
}

Avrel_objects Lst_reader::take_records()
{
    return std::exchange(state->records, Avrel_objects());
}

Lst_lines lst_split_lines(const QByteArray &bytes, Avrel_objects *records)
{
    Lst_reader reader(bytes, records != nullptr);
    while (reader.read_more(std::numeric_limits<int>::max())) {
    }
    if (records)
        *records += reader.take_records();
    return reader.take_lines();
}

QStringList lst_lines_from_bytes(const QByteArray &bytes)
{
    return lst_split_lines(bytes).texts;
}

Lst_read read_lst_bytes(const QString &path, QByteArray *bytes, qint64 size_limit)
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
    // Read at its size, so that the bytes are not copied once more; the
    // file may have grown since it was looked at.
    QByteArray read = file.read(qMin(size_limit, info.size()) + 1);
    if (read.size() > info.size() && read.size() <= size_limit)
        read += file.read(size_limit + 1 - read.size());
    if (file.error() != QFileDevice::NoError)
        return Lst_read::not_read;
    if (read.size() > size_limit)
        return Lst_read::too_large;
    *bytes = std::move(read);
    return Lst_read::done;
}

Lst_read read_lst_file(const QString &path, Lst_lines *lines, qint64 size_limit,
                       Avrel_objects *records)
{
    QByteArray bytes;
    const Lst_read read = read_lst_bytes(path, &bytes, size_limit);
    if (read == Lst_read::done)
        *lines = lst_split_lines(bytes, records);
    return read;
}

Lst_read read_lst_lines(const QString &path, QStringList *lines, qint64 size_limit)
{
    Lst_lines read;
    const Lst_read result = read_lst_file(path, &read, size_limit);
    if (result == Lst_read::done)
        *lines = read.texts;
    return result;
}
