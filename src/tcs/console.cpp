// SPDX-License-Identifier: GPL-3.0-or-later
#include "console.h"

#include <QCoreApplication>
#include <QThread>

#include <algorithm>
#include <cstdio>
#include <utility>
#include <vector>

namespace {

// Writes bytes to standard output or standard error, flushes them and then tells the registered
// listeners. The console_out and console_err functions all end in write_flushed, which goes on to
// tell_subscribers; console_relay and qt_message reach the listeners without writing to a stream
// themselves. The list, the id counter and the flags are shared without a lock, so subscribing and
// unsubscribing belong on the GUI thread too.
struct Subscriber
{
    int id;
    Avrel_console_listener listener;
};

std::vector<Subscriber> &subscribers()
{
    // Built on first use, so a subscription made while other globals are still being constructed
    // finds a live list.
    static std::vector<Subscriber> list;
    return list;
}

// Raised before use, so the first id is 1 and 0 stays free to mean "not subscribed", as
// Avrel_console_log uses it.
int last_id = 0;
bool telling = false;
QtMessageHandler earlier_handler = nullptr;
bool catching_qt = false;

bool on_gui_thread()
{
    const QCoreApplication *application = QCoreApplication::instance();
    // Without an application object any thread counts as the GUI thread, so early and late lines
    // are told at once.
    return !application || QThread::currentThread() == application->thread();
}

void tell_subscribers(Avrel_console_stream stream, const QByteArray &bytes)
{
    // A listener that writes a line of its own (a file it cannot open)
    // must not be told of it again while it is being told.
    if (telling || subscribers().empty())
        return;
    telling = true;
    // A copy: a listener may unsubscribe itself meanwhile.
    const std::vector<Subscriber> now = subscribers();
    // A listener that another one unsubscribes during this round is still called, because the copy
    // holds it.
    for (const Subscriber &subscriber : now)
        subscriber.listener(stream, bytes);
    telling = false;
}

void write_flushed(Avrel_console_stream stream, const QByteArray &bytes)
{
    std::FILE *file = stream == Avrel_console_stream::out ? stdout : stderr;
    std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), file);
    std::fflush(file);
    // From another thread the bytes reach the stream but no listener; they are not queued as Qt's
    // messages are.
    if (on_gui_thread())
        tell_subscribers(stream, bytes);
}

void qt_message(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    const QByteArray line = qFormatLogMessage(type, context, message).toUtf8() + '\n';
    if (on_gui_thread()) {
        tell_subscribers(Avrel_console_stream::err, line);
    } else if (QCoreApplication *application = QCoreApplication::instance()) {
        // Queued with its own copy of the line, so listeners may hear of it after the earlier
        // handler has written it.
        QMetaObject::invokeMethod(
            application, [line] { tell_subscribers(Avrel_console_stream::err, line); }, Qt::QueuedConnection);
    }
    // Last: a fatal message ends the process there.
    if (earlier_handler)
        earlier_handler(type, context, message);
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
    write_flushed(Avrel_console_stream::out, bytes);
}

void console_out_line(const QString &text)
{
    write_flushed(Avrel_console_stream::out, text.toUtf8() + '\n');
}

void console_err(const QByteArray &bytes)
{
    write_flushed(Avrel_console_stream::err, bytes);
}

void console_err_line(const QString &text)
{
    write_flushed(Avrel_console_stream::err, text.toUtf8() + '\n');
}

void console_relay(Avrel_console_stream stream, const QByteArray &bytes)
{
    if (on_gui_thread())
        tell_subscribers(stream, bytes);
}

int console_subscribe(Avrel_console_listener listener)
{
    subscribers().push_back({++last_id, std::move(listener)});
    return last_id;
}

void console_unsubscribe(int id)
{
    std::vector<Subscriber> &list = subscribers();
    for (auto it = list.begin(); it != list.end(); ++it) {
        if (it->id == id) {
            list.erase(it);
            return;
        }
    }
}

void console_catch_qt_messages()
{
    // A second installation would return qt_message itself as the earlier handler, and each
    // message would then call it without end.
    if (catching_qt)
        return;
    catching_qt = true;
    earlier_handler = qInstallMessageHandler(qt_message);
}

bool is_console_control(char32_t code_point)
{
    return (code_point < 0x20 && code_point != '\t') || (code_point >= 0x7f && code_point < 0xa0)
        || (code_point >= 0x202a && code_point <= 0x202e) || (code_point >= 0x2066 && code_point <= 0x2069);
}

QByteArray without_line_end(const QByteArray &line)
{
    QByteArray bytes = line;
    if (bytes.endsWith('\n'))
        bytes.chop(1);
    // Checked even when no LF was there: "a\r\n" and "a\r" both give "a", while "a\n\n" keeps one
    // LF.
    if (bytes.endsWith('\r'))
        bytes.chop(1);
    return bytes;
}

QByteArray console_text(const QString &text)
{
    const QByteArray bytes = without_line_end(text.toUtf8());
    QByteArray out;
    out.reserve(bytes.size());
    const int size = bytes.size();
    // toUtf8() writes well-formed UTF-8 only, so the lead byte gives each
    // character's length.
    for (int i = 0; i < size;) {
        const auto lead = static_cast<unsigned char>(bytes.at(i));
        const int length = std::min(lead < 0x80 ? 1 : lead < 0xe0 ? 2 : lead < 0xf0 ? 3 : 4, size - i);
        // The shift leaves the payload bits of the lead byte. For E2 80 AE the length is 3 and the
        // mask 0x0f: 2, then 0x80, then 0x202e, which is escaped.
        char32_t code_point = length == 1 ? lead : lead & (0x7f >> length);
        for (int k = 1; k < length; ++k)
            code_point = (code_point << 6) | (static_cast<unsigned char>(bytes.at(i + k)) & 0x3f);
        if (!is_console_control(code_point)) {
            out.append(bytes.constData() + i, length);
        } else if (code_point < 0x100) {
            // U+009B reads to a terminal as ESC [ does: each byte written.
            for (int k = 0; k < length; ++k)
                append_escaped(out, static_cast<unsigned char>(bytes.at(i + k)));
        } else {
            out += "\\u" + QByteArray::number(static_cast<uint>(code_point), 16).rightJustified(4, '0');
        }
        i += length;
    }
    return out;
}

// Backslashes are not escaped, so a text that passes through here and again through console_text
// stays the same.
QString console_safe(const QString &text)
{
    return QString::fromUtf8(console_text(text));
}

void console_out_tcs_line(const QString &text)
{
    write_flushed(Avrel_console_stream::out, console_text(text) + '\n');
}

void console_err_tcs_line(const QString &text)
{
    write_flushed(Avrel_console_stream::err, console_text(text) + '\n');
}
