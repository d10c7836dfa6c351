// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>

// Text as this platform writes it in text mode (QIODevice::Text files, the
// C runtime's standard output): each "\n" is "\r\n" on Windows.
inline QByteArray native_text(QByteArray text)
{
#ifdef Q_OS_WIN
    text.replace("\n", "\r\n");
#endif
    return text;
}

inline QByteArray native_text(const char *text)
{
    return native_text(QByteArray(text));
}

inline QString native_text(QString text)
{
#ifdef Q_OS_WIN
    text.replace(QLatin1String("\n"), QLatin1String("\r\n"));
#endif
    return text;
}

// Lines written in the platform's text form read back with "\n" alone.
inline QByteArray from_native_text(QByteArray text)
{
#ifdef Q_OS_WIN
    text.replace("\r\n", "\n");
#endif
    return text;
}

// The platform's line end in a regular expression.
inline QString native_line_end_pattern()
{
#ifdef Q_OS_WIN
    return QStringLiteral("\\r\\n");
#else
    return QStringLiteral("\\n");
#endif
}
