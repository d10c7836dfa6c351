// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QTemporaryFile>

#include <cstdio>
#include <unistd.h>

// Catches what the program writes to standard output (file descriptor 1),
// or standard error when given 2, while it lives, so a test can compare
// the console lines exactly.
class Stdout_capture
{
public:
    explicit Stdout_capture(int descriptor = 1) : caught_descriptor(descriptor)
    {
        file.open();
        flush();
        saved = ::dup(caught_descriptor);
        ::dup2(file.handle(), caught_descriptor);
    }
    ~Stdout_capture() { finish(); }

    // Stops catching (once) and returns everything written meanwhile.
    QByteArray finish()
    {
        if (saved >= 0) {
            flush();
            ::dup2(saved, caught_descriptor);
            ::close(saved);
            saved = -1;
            file.seek(0);
            caught = file.readAll();
        }
        return caught;
    }

    QStringList lines()
    {
        QStringList result = QString::fromUtf8(finish()).split(QLatin1Char('\n'));
        if (!result.isEmpty() && result.last().isEmpty())
            result.removeLast();
        return result;
    }

private:
    void flush() { std::fflush(caught_descriptor == 2 ? stderr : stdout); }

    int caught_descriptor;
    QTemporaryFile file;
    int saved = -1;
    QByteArray caught;
};
