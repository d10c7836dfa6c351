#pragma once

#include <QByteArray>
#include <QString>

// The program's log lines. Each is written whole and flushed at once, so
// that standard output and standard error interleave as they happen.

// Writes the bytes as they are (a TCS answer keeps its own line end).
void console_out(const QByteArray &bytes);
// Writes the text as UTF-8 followed by a line end.
void console_out_line(const QString &text);
void console_err(const QByteArray &bytes);
void console_err_line(const QString &text);
