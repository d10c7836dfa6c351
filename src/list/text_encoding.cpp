// SPDX-License-Identifier: GPL-3.0-or-later
#include "text_encoding.h"

#include <cstring>

#if QT_VERSION_MAJOR < 6
#include <QTextCodec>
#endif

#include "objects/platform.h"

namespace {

QByteArray ascii_bytes()
{
    QByteArray ascii;
    for (int c = 1; c < 0x80; ++c)
        ascii.append(char(c));
    return ascii;
}

// The C and POSIX locales' character set. Qt 5 on Linux and Qt 6 read
// text as UTF-8 there; ASCII text reads the same, and other text is kept
// rather than written as '?'.
bool is_plain_ascii(const char *codeset)
{
    return qstricmp(codeset, "ANSI_X3.4-1968") == 0 || qstricmp(codeset, "US-ASCII") == 0
        || qstricmp(codeset, "ASCII") == 0 || qstricmp(codeset, "646") == 0;
}

} // namespace

Text_encoding::Text_encoding(const char *name)
{
    set_up(name);
}

Text_encoding::Text_encoding(const Text_encoding &other)
{
    set_up(other.encoding_name.constData());
}

Text_encoding &Text_encoding::operator=(const Text_encoding &other)
{
    if (this != &other)
        set_up(other.encoding_name.constData());
    return *this;
}

Text_encoding::~Text_encoding() = default;

#if QT_VERSION_MAJOR < 6

namespace {

bool is_utf16_or_32(const QTextCodec *codec)
{
    const int mib = codec->mibEnum();
    return (mib >= 1013 && mib <= 1015) || (mib >= 1017 && mib <= 1019);
}

} // namespace

void Text_encoding::set_up(const char *name)
{
    codec = name ? QTextCodec::codecForName(name) : nullptr;
    if (!codec)
        codec = QTextCodec::codecForLocale();
    encoding_name = codec->name();
    utf8 = codec->mibEnum() == 106;
    const QByteArray ascii = ascii_bytes();
    ascii_same = codec->toUnicode(ascii) == QString::fromLatin1(ascii)
        && codec->fromUnicode(QString::fromLatin1(ascii)) == ascii;
    // A byte that a one-byte encoding leaves unassigned (0x98 of
    // Windows-1251) is read by ICU, which Qt takes on Linux, as the control
    // character of its number (U+0098), and by Qt's own tables, which Qt
    // built without ICU takes (as on Windows), as U+FFFD. It is read as ICU
    // reads it everywhere, and written back so.
    unassigned.clear();
    if (utf8 || is_utf16_or_32(codec))
        return;
    QByteArray every_byte(256, '\0');
    for (int b = 0; b < 256; ++b)
        every_byte[b] = char(b);
    const QString read = codec->toUnicode(every_byte);
    if (read.size() != 256)
        return; // not one character a byte
    for (int b = 0x80; b < 256; ++b) {
        if (read.at(b) == QChar(QChar::ReplacementCharacter))
            unassigned.append(char(b));
    }
}

QString Text_encoding::decode(const char *data, int size) const
{
    if (!is_utf16_or_32(codec)) {
        QString text = codec->toUnicode(data, size);
        if (unassigned.isEmpty() || text.size() != size)
            return text;
        for (int i = 0; i < size; ++i) {
            if (text.at(i) == QChar(QChar::ReplacementCharacter) && unassigned.contains(data[i]))
                text[i] = QChar(ushort(uchar(data[i])));
        }
        return text;
    }
    // Only a state tells of the bytes of a character cut off at the end.
    QTextCodec::ConverterState state;
    QString text = codec->toUnicode(data, size, &state);
    if (state.remainingChars > 0)
        text.append(QString(state.remainingChars, QChar(QChar::ReplacementCharacter)));
    return text;
}

bool Text_encoding::is_valid(const char *data, int size) const
{
    QTextCodec::ConverterState state(QTextCodec::IgnoreHeader);
    codec->toUnicode(data, size, &state);
    return state.invalidChars == 0 && state.remainingChars == 0;
}

QByteArray Text_encoding::encode(const QString &text) const
{
    if (!is_utf16_or_32(codec)) {
        QByteArray bytes = codec->fromUnicode(text);
        if (unassigned.isEmpty() || bytes.size() != text.size())
            return bytes;
        for (int i = 0; i < bytes.size(); ++i) {
            const ushort c = text.at(i).unicode();
            if (bytes.at(i) == '?' && c >= 0x80 && c < 0x100 && unassigned.contains(char(c)))
                bytes[i] = char(c);
        }
        return bytes;
    }
    // Without a state these write a byte-order mark first.
    QTextCodec::ConverterState state(QTextCodec::IgnoreHeader);
    return codec->fromUnicode(text.constData(), int(text.size()), &state);
}

#else

namespace {

constexpr QStringConverter::Flags whole_texts = QStringConverter::Flag::Stateless;

} // namespace

void Text_encoding::set_up(const char *name)
{
    std::optional<QStringConverter::Encoding> known;
    if (name)
        known = QStringConverter::encodingForName(name);
    decoder = name ? QStringDecoder(name, whole_texts) : QStringDecoder();
    if (!decoder.isValid()) {
        known = QStringConverter::System;
        decoder = QStringDecoder(QStringConverter::System, whole_texts);
    }
    icu = !known;
    unit = 1;
    if (known == QStringConverter::Utf16 || known == QStringConverter::Utf16LE || known == QStringConverter::Utf16BE)
        unit = 2;
    else if (known == QStringConverter::Utf32 || known == QStringConverter::Utf32LE
             || known == QStringConverter::Utf32BE)
        unit = 4;
    if (known) {
        checker = QStringDecoder(*known, whole_texts);
        encoder = QStringEncoder(*known, whole_texts);
    } else {
        checker = QStringDecoder(name, whole_texts);
        encoder = QStringEncoder(name, whole_texts);
    }
    encoding_name = decoder.name();
#ifdef Q_OS_UNIX
    utf8 = known == QStringConverter::Utf8 || known == QStringConverter::System;
#else
    utf8 = known == QStringConverter::Utf8;
#endif
    const QByteArray ascii = ascii_bytes();
    ascii_same = decode(ascii) == QString::fromLatin1(ascii) && encode(QString::fromLatin1(ascii)) == ascii;
}

QString Text_encoding::decode(const char *data, int size) const
{
    // Even stateless, Qt 6.4's UTF-16 and UTF-32 decoders remember that a
    // mark was seen, and they pass over (UTF-32) or count as valid (UTF-16)
    // the bytes of a last unit cut off.
    decoder.resetState();
    const int left_over = size % unit;
    QString text = decoder.decode(QByteArrayView(data, size - left_over));
    if (left_over > 0)
        text.append(QString(left_over, QChar(QChar::ReplacementCharacter)));
    return text;
}

bool Text_encoding::is_valid(const char *data, int size) const
{
    if (size % unit != 0)
        return false;
    checker.resetState();
    const QString decoded = checker.decode(QByteArrayView(data, size));
    if (!checker.hasError())
        return true;
    // An ICU converter's error count outlives resetState().
    checker = QStringDecoder(encoding_name.constData(), whole_texts);
    return false;
}

QByteArray Text_encoding::encode(const QString &text) const
{
    encoder.resetState();
    if (!icu)
        return encoder.encode(text);
    // ICU writes a character it cannot encode as its substitution byte
    // 0x1A (SUB) where Qt 5 wrote '?'. In the ASCII-compatible encodings of
    // a locale, 0x1A is otherwise only U+001A, around which the text is
    // encoded in pieces.
    constexpr char16_t substitute = 0x1a;
    const auto encoded = [this](QStringView part) {
        QByteArray bytes = encoder.encode(part);
        return bytes.replace(char(substitute), '?');
    };
    if (!text.contains(QChar(substitute)))
        return encoded(text);
    QByteArray bytes;
    qsizetype from = 0;
    for (qsizetype at; (at = text.indexOf(QChar(substitute), from)) >= 0; from = at + 1)
        bytes += encoded(QStringView(text).mid(from, at - from)) + char(substitute);
    return bytes + encoded(QStringView(text).mid(from));
}

#endif

const Text_encoding &Text_encoding::locale()
{
    // Null where the system names no character set: then Qt's system
    // encoding, which is the ANSI code page on Windows.
    const char *const now = locale_codeset();
    thread_local QByteArray codeset;
    thread_local std::optional<Text_encoding> kept;
    if (!kept || (now && qstrcmp(codeset.constData(), now) != 0)) {
        codeset = QByteArray(now);
        kept.emplace(now && is_plain_ascii(now) ? "UTF-8" : now);
    }
    return *kept;
}

std::optional<Text_encoding> Text_encoding::from_byte_order_mark(const QByteArray &bytes)
{
    // The order of Qt 5's QTextCodec::codecForUtfText: FF FE 00 00 is
    // UTF-32LE, not UTF-16LE beginning with U+0000.
    const auto starts = [&bytes](const char *mark, int size) {
        return bytes.size() >= size && std::memcmp(bytes.constData(), mark, size_t(size)) == 0;
    };
    if (bytes.size() > 3) {
        if (starts("\x00\x00\xfe\xff", 4))
            return Text_encoding("UTF-32BE");
        if (starts("\xff\xfe\x00\x00", 4))
            return Text_encoding("UTF-32LE");
    }
    if (starts("\xfe\xff", 2))
        return Text_encoding("UTF-16BE");
    if (starts("\xff\xfe", 2))
        return Text_encoding("UTF-16LE");
    if (starts("\xef\xbb\xbf", 3))
        return Text_encoding("UTF-8");
    return std::nullopt;
}
