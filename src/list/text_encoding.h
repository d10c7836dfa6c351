// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>
#include <QtGlobal>

#include <optional>

#if QT_VERSION_MAJOR < 6
class QTextCodec;
#else
#include <QStringDecoder>
#include <QStringEncoder>
#endif

// One text encoding. The only place that knows how Qt converts text: its
// codecs on Qt 5, its string converters on Qt 6; both give the same
// results here. Every call converts a whole text, carrying nothing over to
// the next: a byte-order mark of the encoding's own at the start is
// dropped and none is written, every byte of a sequence cut off at the end is one U+FFFD, and a
// character that the encoding cannot write is written as '?'.
class Text_encoding
{
public:
    // By name ("Windows-1251"); no name, or one that Qt does not know,
    // gives Qt's system encoding.
    explicit Text_encoding(const char *name);
    Text_encoding(const Text_encoding &other);
    Text_encoding &operator=(const Text_encoding &other);
    ~Text_encoding();

    // The system's default text encoding: on POSIX the character set of
    // the locale (LC_CTYPE), UTF-8 when that is plain ASCII; on Windows the
    // ANSI code page. Kept per thread and made again when the locale's
    // character set changes.
    static const Text_encoding &locale();
    // The encoding that a byte-order mark at the start of the bytes names,
    // looked for in this order: UTF-32 (in 4 bytes or more), UTF-16, UTF-8.
    static std::optional<Text_encoding> from_byte_order_mark(const QByteArray &bytes);

    QByteArray name() const { return encoding_name; }
    bool is_utf8() const { return utf8; }
    // Whether the characters 1 to 127 are read and written as the same
    // bytes, as in every common 8-bit encoding and UTF-8.
    bool ascii_as_ascii() const { return ascii_same; }
    bool operator==(const Text_encoding &other) const { return encoding_name == other.encoding_name; }
    bool operator!=(const Text_encoding &other) const { return !(*this == other); }

    QString decode(const char *data, int size) const;
    QString decode(const QByteArray &bytes) const { return decode(bytes.constData(), int(bytes.size())); }
    // Whether the bytes hold no invalid and no cut-off sequence; a
    // byte-order mark is a character here.
    bool is_valid(const char *data, int size) const;
    QByteArray encode(const QString &text) const;

private:
    void set_up(const char *name);

    QByteArray encoding_name;
    bool utf8 = false;
    bool ascii_same = false;
#if QT_VERSION_MAJOR < 6
    QTextCodec *codec = nullptr;
    // The bytes 0x80 to 0xFF that a one-byte codec reads as U+FFFD.
    QByteArray unassigned;
#else
    bool icu = false; // ICU writes its own substitution byte, not '?'
    int unit = 1; // bytes of UTF-16 and UTF-32 code units
    // The converters are reset before every call; so that conversions are
    // const, they are mutable.
    mutable QStringDecoder decoder;
    mutable QStringDecoder checker;
    mutable QStringEncoder encoder;
#endif
};
