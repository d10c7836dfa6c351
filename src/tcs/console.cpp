#include "console.h"

#include <cstdio>

namespace {

void write_flushed(std::FILE *stream, const QByteArray &bytes)
{
    std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), stream);
    std::fflush(stream);
}

void append_escaped(QByteArray &out, unsigned char byte)
{
    static const char hex[] = "0123456789abcdef";
    out += "\\x";
    out += hex[byte >> 4];
    out += hex[byte & 0x0f];
}

} // namespace

void console_out(const QByteArray &bytes)
{
    write_flushed(stdout, bytes);
}

void console_out_line(const QString &text)
{
    write_flushed(stdout, text.toUtf8() + '\n');
}

void console_err(const QByteArray &bytes)
{
    write_flushed(stderr, bytes);
}

void console_err_line(const QString &text)
{
    write_flushed(stderr, text.toUtf8() + '\n');
}

QByteArray console_text(const QString &text)
{
    QByteArray bytes = text.toUtf8();
    if (bytes.endsWith('\n'))
        bytes.chop(1);
    if (bytes.endsWith('\r'))
        bytes.chop(1);

    QByteArray out;
    out.reserve(bytes.size());
    const int size = bytes.size();
    for (int i = 0; i < size; ++i) {
        const auto byte = static_cast<unsigned char>(bytes.at(i));
        if ((byte < 0x20 && byte != '\t') || byte == 0x7f) {
            append_escaped(out, byte);
        } else if (byte == 0xc2 && i + 1 < size && static_cast<unsigned char>(bytes.at(i + 1)) >= 0x80
                   && static_cast<unsigned char>(bytes.at(i + 1)) <= 0x9f) {
            // U+0080 to U+009F: a terminal reads U+009B as the start of an
            // escape sequence just as ESC [.
            append_escaped(out, byte);
            append_escaped(out, static_cast<unsigned char>(bytes.at(++i)));
        } else {
            out += static_cast<char>(byte);
        }
    }
    return out;
}

void console_out_tcs_line(const QString &text)
{
    write_flushed(stdout, console_text(text) + '\n');
}

void console_err_tcs_line(const QString &text)
{
    write_flushed(stderr, console_text(text) + '\n');
}
