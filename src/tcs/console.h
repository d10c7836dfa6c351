#pragma once

#include <QByteArray>
#include <QString>

// The program's log lines. Each is written whole and flushed at once, so
// that standard output and standard error interleave as they happen.

// Writes the bytes as they are.
void console_out(const QByteArray &bytes);
// Writes the text as UTF-8 followed by a line end.
void console_out_line(const QString &text);
void console_err(const QByteArray &bytes);
void console_err_line(const QString &text);

// Text of the TCS as it may reach a terminal: UTF-8, with every control
// byte (below 0x20 except tab, 0x7F) and every C1 control character
// written as \xHH, so that no reply can move the cursor or recolour the
// terminal. A line end at the text's end is dropped, and a CR right before
// it (a TCS may end its lines with CRLF). Nothing is added.
QByteArray console_text(const QString &text);
// console_text(text) and a line end, as one write.
void console_out_tcs_line(const QString &text);
void console_err_tcs_line(const QString &text);
