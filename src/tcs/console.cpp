#include "console.h"

#include <cstdio>

namespace {

void write_flushed(std::FILE *stream, const QByteArray &bytes)
{
    std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), stream);
    std::fflush(stream);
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
