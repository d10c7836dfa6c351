#include "lst_format.h"

#include "objects/avrel_object.h"

#include <QDate>
#include <QFile>
#include <QFileInfo>
#include <QTextCodec>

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

bool is_column_separator(QChar c)
{
    const ushort u = c.unicode();
    return u == ':' || u == ';' || u == '#';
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
// form that the coordinate readers understand.
QString simplified_text(QStringView text, QChar blank)
{
    QString out(text.size(), Qt::Uninitialized);
    QChar *const begin = out.data();
    QChar *end = begin;
    bool pending = false;
    for (const QChar c : text) {
        if (c.isSpace()) {
            pending = end != begin;
            continue;
        }
        if (pending) {
            *end++ = blank;
            pending = false;
        }
        *end++ = c;
    }
    out.truncate(int(end - begin));
    return out;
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

int month_from_name(const QString &part)
{
    static const QStringList month_names = {
        QStringLiteral("Jan"), QStringLiteral("Feb"), QStringLiteral("Mar"),
        QStringLiteral("Apr"), QStringLiteral("May"), QStringLiteral("Jun"),
        QStringLiteral("Jul"), QStringLiteral("Aug"), QStringLiteral("Sep"),
        QStringLiteral("Oct"), QStringLiteral("Nov"), QStringLiteral("Dec")};
    return 1 + month_names.indexOf(part);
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

// Decodes the lines of one file.
class Line_decoder
{
public:
    explicit Line_decoder(QTextCodec *primary_codec)
        : primary(primary_codec), primary_utf8(primary_codec->mibEnum() == 106),
          fallback(QTextCodec::codecForName("Windows-1251"))
    {
        // Plain ASCII lines take a fast path where the encoding reads
        // them as ASCII, as every 8-bit encoding of a locale does.
        QByteArray ascii;
        for (int c = 1; c < 0x80; ++c)
            ascii.append(char(c));
        ascii_compatible = primary_utf8 || primary->toUnicode(ascii) == QString::fromLatin1(ascii);
    }

    QString decode(const char *data, int size) const
    {
        const uchar *const begin = reinterpret_cast<const uchar *>(data);
        const uchar *const end = begin + size;
        bool ascii = true;
        bool odd = false; // CR or NUL
        for (const uchar *p = begin; p < end; ++p) {
            const uchar c = *p;
            ascii = ascii && c < 0x80;
            odd = odd || c == '\r' || c == 0;
        }
        QString text;
        if (ascii && ascii_compatible)
            text = QString::fromLatin1(data, size);
        else if (primary_utf8 ? valid_utf8(begin, end) : valid_in_primary(data, size))
            text = primary_utf8 ? QString::fromUtf8(data, size) : primary->toUnicode(data, size);
        else
            text = fallback->toUnicode(data, size);
        if (odd)
            drop_cr_and_nul(&text);
        return text;
    }

private:
    bool valid_in_primary(const char *data, int size) const
    {
        QTextCodec::ConverterState state(QTextCodec::IgnoreHeader);
        primary->toUnicode(data, size, &state);
        return state.invalidChars == 0 && state.remainingChars == 0;
    }

    QTextCodec *primary;
    bool primary_utf8;
    bool ascii_compatible = false;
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
    const QStringList parts = column.split(QLatin1Char('-'));
    const int day = parts.at(0).toInt();
    const int month = form == Date_form::numeric ? parts.at(1).toInt() : month_from_name(parts.at(1));
    const QString year_part = parts.at(2);
    const int year = year_part.left(year_part.indexOf(QLatin1Char('.'))).toInt();
    const QDate date(year, month, day);
    // A date that names no real day has no fractional year; the observer's
    // own text tells more than any number made up for it.
    if (!date.isValid())
        return column;
    const double epoch = date.year() + double(date.dayOfYear()) / double(date.daysInYear());
    return QString::number(epoch, 'f', 2);
}

Lst_line parse_lst_line(const QString &line)
{
    Lst_line result;
    if (!starts_like_object_line(line))
        return result;

    // One pass over the line finds the columns that matter (the first
    // four and the last) without copying any of them.
    const QStringView view(line);
    QStringView first_columns[4];
    int count = 0;
    int start = 0;
    int last_start = 0;
    for (int i = 0; i <= view.size(); ++i) {
        if (i < view.size() && !is_column_separator(view.at(i)))
            continue;
        if (count < 4)
            first_columns[count] = view.mid(start, i - start);
        last_start = start;
        ++count;
        start = i + 1;
    }
    if (count < 2)
        return result;

    result.is_object = true;
    result.ra_text = simplified_text(first_columns[0], QLatin1Char(':'));
    result.dec_text = simplified_text(first_columns[1], QLatin1Char(':'));
    result.name = QStringLiteral("Unknown");
    result.epoch_text = QStringLiteral("2000.0");
    const int hash = line.indexOf(QLatin1Char('#'));
    if (count == 2) {
        result.setter = Lst_setter::ra_dec;
        return result;
    }
    if (count == 3 && hash >= 0) {
        result.name = simplified_text(first_columns[2], QLatin1Char(' '));
        result.setter = Lst_setter::name_ra_dec;
        return result;
    }
    result.setter = Lst_setter::full;
    result.epoch_text = lst_epoch_text(simplified_text(first_columns[2], QLatin1Char(' ')));
    if (count == 3)
        return result;
    if (hash >= 0)
        result.name = simplified_text(view.mid(hash + 1), QLatin1Char(' '));
    else
        result.name = simplified_text(view.mid(last_start), QLatin1Char(' '));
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
    lines.bytes = bytes;
    if (bytes.isEmpty())
        return lines;
    QTextCodec *codec = QTextCodec::codecForUtfText(bytes, QTextCodec::codecForLocale());
    const bool utf8_bom = bytes.startsWith("\xef\xbb\xbf");
    if (codec != QTextCodec::codecForLocale() && codec->mibEnum() != 106) {
        // UTF-16 or UTF-32: its lines have no bytes of their own that a
        // line of LF-ended text could carry.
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
            lines.saved_size += lst_locale_bytes(line).size() + 1;
        }
        return lines;
    }

    if (utf8_bom && bytes.size() == 3)
        return lines;
    const Line_decoder decoder(codec);
    const char *const data = bytes.constData();
    const int size = bytes.size();
    // The byte-order mark stays with the first line's bytes but is not shown.
    const int shown_from = utf8_bom ? 3 : 0;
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
        lines.spans.append(Lst_span{start, line_size});
        const int skip = start == 0 ? qMin(shown_from, line_size) : 0;
        lines.texts.append(decoder.decode(data + start + skip, line_size - skip));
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
