// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>

// What a program run to its end left: how it ended and what it wrote.
struct Avrel_run_result
{
    bool finished = false;
    QProcess::ExitStatus status = QProcess::CrashExit;
    int code = -1;
    QString out;
    QString err;
    // Why the program did not start or did not end, when it did not.
    QString error;
};

// Runs program with no display of any kind (no QT_QPA_PLATFORM, DISPLAY,
// WAYLAND_DISPLAY): a program that needed one would abort, and one that
// opened windows instead of answering would not end by itself, so it is
// killed after timeout_ms.
inline Avrel_run_result run_without_display(const QString &program, const QStringList &arguments,
                                            int timeout_ms = 20000)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char *name : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY", "XAUTHORITY"})
        environment.remove(QString::fromLatin1(name));
    QProcess process;
    process.setProcessEnvironment(environment);
    process.start(program, arguments);
    Avrel_run_result result;
    result.finished = process.waitForFinished(timeout_ms);
    if (!result.finished) {
        result.error = process.errorString();
        process.kill();
        process.waitForFinished(5000);
    }
    result.status = process.exitStatus();
    result.code = process.exitCode();
    result.out = QString::fromUtf8(process.readAllStandardOutput());
    result.err = QString::fromUtf8(process.readAllStandardError());
    return result;
}
