// SPDX-License-Identifier: GPL-3.0-or-later
#include "lst_decoding.h"

#include <cstring>

namespace {

// Converts between the saved bytes of a list row and its shown text, noting in the form how the
// text can be had again. The decoder settles a file's encodings once, then decode() scans each
// line and takes the ASCII path, the primary encoding or the fallback. lst_row_of_text() goes the
// other way, from text to bytes, and lst_row_text() rebuilds the text from what either direction
// recorded.
bool is_ascii(const QString &text)
{
    for (const QChar c : text)
        if (c.unicode() >= 0x80)
            return false;
    return true;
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
        // These bounds apply to the second byte alone, which is where overlong forms, surrogates
        // and values past the last code point show. For example ED A0 80 would be the surrogate
        // U+D800, and the upper bound 9F after ED turns it down.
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
        // The length is tested first, so that a sequence cut off at the end is never read past it:
        // with E2 82 left, end - p is 2 and extra is 2, so the line is not valid.
        if (end - p <= extra || p[1] < low || p[1] > high)
            return false;
        for (int k = 2; k <= extra; ++k)
            if ((p[k] & 0xc0) != 0x80)
                return false;
        p += extra + 1;
    }
    return true;
}

} // namespace

// As in a text-mode stream.
void lst_drop_cr_and_nul(QString *text)
{
    // The text is compacted in place: each character read writes one at most, so the writing
    // position never overtakes the reading one. data() detaches the string before the loop, and
    // the const view keeps the loop on that same buffer.
    QChar *const begin = text->data();
    QChar *out = begin;
    for (const QChar c : qAsConst(*text)) {
        if (c == QLatin1Char('\r'))
            continue;
        *out++ = c.unicode() == 0 ? QChar(QChar::ReplacementCharacter) : c;
    }
    text->truncate(int(out - begin));
}

namespace {

// Whether any byte has its high bit set, and whether any is CR or NUL,
// eight bytes at a time.
void scan(const uchar *p, const uchar *end, bool *high, bool *odd)
{
    constexpr quint64 ones = 0x0101010101010101ull;
    constexpr quint64 highs = 0x8080808080808080ull;
    quint64 high_bits = 0;
    quint64 odd_bits = 0;
    for (; end - p >= 8; p += 8) {
        quint64 word;
        std::memcpy(&word, p, 8);
        high_bits |= word;
        // XOR with a CR in all eight bytes turns each CR into zero, so the one zero-byte test
        // finds both NUL and CR.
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

} // namespace

QString lst_row_text(const char *bytes, int size, Avrel_lst_text_form form, const QString &own_text)
{
    switch (form) {
    case Avrel_lst_text_form::latin1: return QString::fromLatin1(bytes, size);
    case Avrel_lst_text_form::utf8: return QString::fromUtf8(bytes, size);
    case Avrel_lst_text_form::own: break;
    }
    return own_text;
}

int lst_row_text_size(const char *bytes, int size, Avrel_lst_text_form form, const QString &own_text)
{
    // Each byte is one character here, so no string is made; UTF-8 has to be decoded to be
    // counted.
    if (form == Avrel_lst_text_form::latin1)
        return size;
    return lst_row_text(bytes, size, form, own_text).size();
}

QString Avrel_lst_row::text() const
{
    return lst_row_text(bytes.constData(), bytes.size(), form, own_text);
}

int Avrel_lst_row::text_size() const
{
    return lst_row_text_size(bytes.constData(), bytes.size(), form, own_text);
}

bool Avrel_lst_row::operator==(const Avrel_lst_row &other) const
{
    return bytes == other.bytes && form == other.form && own_text == other.own_text;
}

Avrel_lst_row lst_row_of_text(const QString &text)
{
    const Text_encoding &encoding = Text_encoding::locale();
    Avrel_lst_row row;
    if (encoding.ascii_as_ascii() && is_ascii(text)) {
        row.bytes = text.toLatin1();
        return row;
    }
    row.bytes = encoding.encode(text);
    // Decoding back proves that the bytes alone can give the text. A lone surrogate, for one, does
    // not survive UTF-8, and such a row keeps its own text instead.
    if (encoding.is_utf8() && QString::fromUtf8(row.bytes) == text) {
        row.form = Avrel_lst_text_form::utf8;
        return row;
    }
    row.form = Avrel_lst_text_form::own;
    row.own_text = text;
    return row;
}

int locale_bytes_size(const QString &text)
{
    const Text_encoding &encoding = Text_encoding::locale();
    if (encoding.ascii_as_ascii() && is_ascii(text))
        return int(text.size());
    return int(encoding.encode(text).size());
}

Avrel_lst_decoder::Avrel_lst_decoder(const QByteArray &file_bytes)
    : primary(Text_encoding::from_byte_order_mark(file_bytes).value_or(Text_encoding::locale())),
      locale(Text_encoding::locale()), fallback("Windows-1251")
{
    primary_utf8 = primary.is_utf8();
    primary_is_locale = primary == locale;
    // UTF-16 or UTF-32: its lines have no bytes of their own that a line
    // of LF-ended text could carry.
    wide = !primary_is_locale && !primary_utf8;
    ascii_fast = !wide && primary.ascii_as_ascii() && locale.ascii_as_ascii();
    mark = file_bytes.startsWith("\xef\xbb\xbf") ? 3 : 0;
}

QString Avrel_lst_decoder::wide_text(const QByteArray &file_bytes) const
{
    QString text = primary.decode(file_bytes);
    if (text.startsWith(QChar(QChar::ByteOrderMark)))
        text.remove(0, 1);
    return text;
}

Avrel_lst_decoder::Line Avrel_lst_decoder::decode(const char *data, int size) const
{
    const uchar *const begin = reinterpret_cast<const uchar *>(data);
    const uchar *const end = begin + size;
    bool high = false;
    bool odd = false; // CR or NUL
    scan(begin, end, &high, &odd);
    Line line;
    if (!high && ascii_fast) {
        // With a CR or NUL the shown text differs from the bytes and must be kept. Otherwise the
        // text stays null and the form latin1, so the caller has to take the text from the bytes.
        if (odd) {
            line.text = QString::fromLatin1(data, size);
            lst_drop_cr_and_nul(&line.text);
            line.form = Avrel_lst_text_form::own;
        }
        return line;
    }
    line.form = Avrel_lst_text_form::own;
    if (primary_utf8 ? valid_utf8(begin, end) : valid_in_primary(data, size)) {
        line.text = primary_utf8 ? QString::fromUtf8(data, size) : primary.decode(data, size);
        // Only an unaltered UTF-8 line can be rebuilt from its bytes; text from another encoding
        // or the fallback, or with characters dropped or replaced, stays own.
        if (primary_utf8 && !odd)
            line.form = Avrel_lst_text_form::utf8;
    } else {
        line.text = fallback.decode(data, size);
    }
    if (odd)
        lst_drop_cr_and_nul(&line.text);
    return line;
}

bool Avrel_lst_decoder::valid_in_primary(const char *data, int size) const
{
    return primary.is_valid(data, size);
}
