// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>

#include <functional>

// The program's log lines. Each is written whole and flushed at once, so
// that standard output and standard error interleave as they happen.

// Writes the bytes as they are.
void console_out(const QByteArray &bytes);
// Writes the text as UTF-8 followed by a line end.
void console_out_line(const QString &text);
void console_err(const QByteArray &bytes);
void console_err_line(const QString &text);

// What no outside text may bring to a terminal or a log as it is: the C0
// controls but tab, DEL, the C1 controls (U+009B starts an escape sequence
// as ESC [ does) and the bidirectional embeddings, overrides and isolates
// (U+202A to U+202E, U+2066 to U+2069), which reorder what is read.
bool is_console_control(char32_t code_point);

// The line without a line end at its end, and a CR right before it (a TCS
// may end its lines with CRLF).
QByteArray without_line_end(const QByteArray &line);

// Text from outside (the TCS, a file, a form, a path) as it may reach a
// terminal: UTF-8 without its line end, each control byte written as \xHH
// (a C1 control as its two bytes) and each bidirectional control as \u and
// four lower-case hex digits (\u202e), so that no text can move the cursor,
// recolour the terminal or reorder the line. Nothing is added.
QByteArray console_text(const QString &text);
// The same as a QString, for a line put together from parts.
QString console_safe(const QString &text);
// console_text(text) and a line end, as one write.
void console_out_tcs_line(const QString &text);
void console_err_tcs_line(const QString &text);

enum class Avrel_console_stream { out, err };

// Receives every write, after it has reached its stream, with the bytes as
// written (one or more whole lines, as a rule).
using Avrel_console_listener = std::function<void(Avrel_console_stream stream, const QByteArray &bytes)>;

// Returns an id for console_unsubscribe. Listeners are called on the GUI
// thread only; a write from a listener reaches the streams but no listener.
int console_subscribe(Avrel_console_listener listener);
void console_unsubscribe(int id);

// Hands bytes that were written to a stream by other means (a C++ stream)
// to the listeners, as if written here.
void console_relay(Avrel_console_stream stream, const QByteArray &bytes);

// Also hands Qt's own messages (qWarning and the like, written to standard
// error by the handler in force before) to the listeners. Installed once
// per process; later calls do nothing.
void console_catch_qt_messages();
