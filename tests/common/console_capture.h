// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QFile>
#include <QTemporaryFile>
#include <QtTest>

#include <cstdio>
#include <unistd.h>

// Sends file descriptors 1 and 2 into temporary files until taken.
class Console_capture
{
public:
    Console_capture()
    {
        // Text already buffered must go out to the real descriptors first, or it would end up in
        // the temporary files.
        std::fflush(stdout);
        std::fflush(stderr);
        out_file.open();
        err_file.open();
        saved_out = dup(1);
        saved_err = dup(2);
        dup2(out_file.handle(), 1);
        dup2(err_file.handle(), 2);
    }
    ~Console_capture()
    {
        // Noted before restore() sets saved_out to -1. If the test called restore() itself, this
        // is false and nothing is printed.
        const bool captured = saved_out >= 0;
        restore();
        // A failure while captured wrote its message into the files.
        if (captured && QTest::currentTestFailed()) {
            std::fwrite(out().constData(), 1, static_cast<size_t>(out().size()), stdout);
            std::fwrite(err().constData(), 1, static_cast<size_t>(err().size()), stderr);
        }
    }

    void restore()
    {
        // Makes a second call harmless, so the destructor may follow an explicit restore().
        if (saved_out < 0)
            return;
        std::fflush(stdout);
        std::fflush(stderr);
        dup2(saved_out, 1);
        dup2(saved_err, 2);
        close(saved_out);
        close(saved_err);
        saved_out = saved_err = -1;
    }

    QByteArray out()
    {
        std::fflush(stdout);
        return read_all(out_file);
    }
    QByteArray err()
    {
        std::fflush(stderr);
        return read_all(err_file);
    }

private:
    static QByteArray read_all(QTemporaryFile &file)
    {
        // A second handle opened by name has its own file offset. Reading therefore does not move
        // the offset that descriptors 1 and 2 write at.
        QFile reader(file.fileName());
        reader.open(QIODevice::ReadOnly);
        return reader.readAll();
    }

    QTemporaryFile out_file;
    QTemporaryFile err_file;
    int saved_out = -1;
    int saved_err = -1;
};
