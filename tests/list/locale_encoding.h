// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Lists are read and saved in the locale's encoding. The tests check
// non-Latin names under a UTF-8 locale on POSIX (ctest sets C.UTF-8). On
// Windows it is the ANSI code page, which no variable changes on a real
// Windows: Windows-1251 on a Russian one, the encoding of the observers'
// older lists (Wine takes it from LC_CTYPE, which ctest sets there).

#include "list/text_encoding.h"

#include <QtTest>

#ifdef Q_OS_WIN
#define AVREL_REQUIRE_TESTED_LOCALE_ENCODING()                                                                         \
    do {                                                                                                               \
        if (Text_encoding::locale().encode(QStringLiteral("\u0412\u0435\u0433\u0430"))                                 \
            != QByteArray("\xc2\xe5\xe3\xe0"))                                                                         \
            QSKIP("needs a Russian Windows, whose ANSI code page is Windows-1251");                                    \
    } while (false)
#else
#define AVREL_REQUIRE_TESTED_LOCALE_ENCODING() QVERIFY(Text_encoding::locale().is_utf8())
#endif

// The locale's bytes of a text.
inline QByteArray locale_bytes(const QString &text)
{
    return Text_encoding::locale().encode(text);
}
