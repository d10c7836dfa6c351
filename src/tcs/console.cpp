// SPDX-License-Identifier: GPL-3.0-or-later
#include "console.h"

#include <QCoreApplication>
#include <QThread>

#include <cstdio>
#include <utility>
#include <vector>

namespace {

// Writes bytes to standard output or standard error, flushes at once and then passes the same
// bytes to the subscribed listeners. The console_out and console_err functions go through
// write_flushed, which calls tell_subscribers on the GUI thread; console_relay and the Qt message
// handler reach tell_subscribers without writing to a stream themselves. One flag keeps a
// listener's own output from coming back to it. The list, the flag and the id counter have no
// lock, so subscribing and unsubscribing belong on the GUI thread, where the listeners run.
struct Subscriber
{
    int id;
    Avrel_console_listener listener;
};

// Built on first use, so that a subscription made while another source file's statics are being
// initialized still finds a constructed list.
std::vector<Subscriber> &subscribers()
{
    static std::vector<Subscriber> list;
    return list;
}

int last_id = 0;
bool telling = false;
QtMessageHandler earlier_handler = nullptr;
bool catching_qt = false;

// Before the application object exists there is no thread to compare with, so the calling thread
// counts as the GUI thread and early output still reaches the listeners.
bool on_gui_thread()
{
    const QCoreApplication *application = QCoreApplication::instance();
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
    for (const Subscriber &subscriber : now)
        subscriber.listener(stream, bytes);
    telling = false;
}

void write_flushed(Avrel_console_stream stream, const QByteArray &bytes)
{
    std::FILE *file = stream == Avrel_console_stream::out ? stdout : stderr;
    std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), file);
    std::fflush(file);
    if (on_gui_thread())
        tell_subscribers(stream, bytes);
}

void qt_message(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    const QByteArray line = qFormatLogMessage(type, context, message).toUtf8() + '\n';
    if (on_gui_thread()) {
        tell_subscribers(Avrel_console_stream::err, line);
    } else if (QCoreApplication *application = QCoreApplication::instance()) {
        // The lambda holds its own copy of the line, because it runs later from the application's
        // event loop, after this function has returned.
        QMetaObject::invokeMethod(
            application, [line] { tell_subscribers(Avrel_console_stream::err, line); }, Qt::QueuedConnection);
    }
    // Last: a fatal message ends the process there.
    if (earlier_handler)
        earlier_handler(type, context, message);
}

// Both digits are written even when the high one is zero: 0x1b gives \x1b and 0x07 gives \x07.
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
    // The counter is raised before use, so ids start at 1 and 0 can stand for "not subscribed", as
    // Avrel_console_log uses it.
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
    // Installing twice would return qt_message itself as the earlier handler, and it would then
    // call itself without end.
    if (catching_qt)
        return;
    catching_qt = true;
    earlier_handler = qInstallMessageHandler(qt_message);
}

QByteArray console_text(const QString &text)
{
    QByteArray bytes = text.toUtf8();
    // LF goes before CR, so "ok\r\n" becomes "ok". Only one line end is dropped: "ok\n\n" becomes
    // "ok\x0a".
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
            // The increment consumes the second byte of the pair, so U+009B becomes \xc2\x9b. Left
            // for the next pass, 0x9b would be copied raw by the last branch.
            append_escaped(out, static_cast<unsigned char>(bytes.at(++i)));
        } else {
            out += static_cast<char>(byte);
        }
    }
    return out;
}

void console_out_tcs_line(const QString &text)
{
    write_flushed(Avrel_console_stream::out, console_text(text) + '\n');
}

void console_err_tcs_line(const QString &text)
{
    write_flushed(Avrel_console_stream::err, console_text(text) + '\n');
}
