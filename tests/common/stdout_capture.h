#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QTemporaryFile>

#include <cstdio>
#include <unistd.h>

// Catches what the program writes to standard output (file descriptor 1)
// while it lives, so a test can compare the console lines exactly.
class Stdout_capture
{
public:
    Stdout_capture()
    {
        file.open();
        std::fflush(stdout);
        saved = ::dup(1);
        ::dup2(file.handle(), 1);
    }
    ~Stdout_capture() { finish(); }

    // Stops catching (once) and returns everything written meanwhile.
    QByteArray finish()
    {
        if (saved >= 0) {
            std::fflush(stdout);
            ::dup2(saved, 1);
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
    QTemporaryFile file;
    int saved = -1;
    QByteArray caught;
};
