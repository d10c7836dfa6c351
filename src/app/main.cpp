// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/avrel_obj_list.h"
#include "app/windows_console.h"
#include "avrel_config.h"
#include "objects/platform.h"
#include "tcs/console.h"
#include "tcs/tcs_settings.h"

#include <QApplication>
#include <QDir>

#include <cstdio>
#include <cstring>

namespace {

// --help and --version are answered before QApplication exists, so they
// need no display. Every other argument is left to the main window.
const char usage_text[] = "Usage: avrel_obj_list [local]\n"
                          "       avrel_obj_list --help | --version\n"
                          "\n"
                          "The observer's client for the Avrel-1000 telescope: watches and commands\n"
                          "the telescope through the CGI scripts of its TCS web host, keeps objects\n"
                          "lists and shows the sky chart.\n"
                          "\n"
                          "Arguments:\n"
                          "  local...     only on the TCS web host itself: a first argument that\n"
                          "               begins with \"local\" marks the run as local, so that an\n"
                          "               observer of level 3 may slew and stop the telescope.\n"
                          "               Other arguments are ignored, but one that begins with \"-\"\n"
                          "               and is neither below nor one of Qt's own (-platform,\n"
                          "               -style, ...) is refused with exit status 2.\n"
                          "  --help       print this help and exit\n"
                          "  --version    print the version and exit\n"
                          "\n"
                          "Settings, each taken from the first that holds it: the environment\n"
                          "variable, the user's settings file, each system-wide settings file, the\n"
                          "default built in. A value refused is named on standard error at start.\n";

QString usage()
{
    QString text = QString::fromUtf8(usage_text);
    text += QStringLiteral("  AVREL_TCS_HOST         tcs/host: TCS web host, host[:port]\n"
                           "                         (default %1)\n")
                .arg(QStringLiteral(AVREL_TCS_HOST_DEFAULT));
    text += QStringLiteral("  AVREL_GUEST_PASSWORD   tcs/guest_password: password of the account\n"
                           "                         \"guest\" (default: the password built in, never\n"
                           "                         printed)\n");
    text += QStringLiteral("  AVREL_TCS_TIMEOUT_MS   tcs/timeout_ms: time in which every TCS request\n"
                           "                         must finish, in ms, at most %1 (default %2)\n")
                .arg(tcs_timeout_ms_limit)
                .arg(AVREL_TCS_TIMEOUT_MS_DEFAULT);
    text += QStringLiteral("  AVREL_DATA_DIR         folder of the program's data, where the TCS log\n"
                           "                         files go (default: the user's local data folder)\n");
    text += QStringLiteral("\nSettings files (INI), the user's first:\n");
    for (const QString &file : tcs_settings_files())
        text += QStringLiteral("  ") + QDir::toNativeSeparators(file) + QLatin1Char('\n');
    return text;
}

// A full disk or a closed pipe is a failure, not a printed answer.
int stdout_status()
{
    // The flush comes first, since text still in the buffer has not met an error yet. ferror then
    // also catches a failure of an earlier write, which a later successful flush would not show.
    return std::fflush(stdout) == 0 && !std::ferror(stdout) ? 0 : 1;
}

bool has_argument(int argc, char *argv[], const char *wanted)
{
    // Starts after the program's name. The match is of the whole word at any place: "local --help"
    // finds --help, "--helpme" does not.
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], wanted) == 0)
            return true;
    }
    return false;
}

// The first argument that looks like an option, once Qt has taken its own;
// null when there is none. --help and --version never come this far.
QString unknown_option(const QStringList &arguments)
{
    for (int i = 1; i < arguments.size(); ++i) {
        if (arguments.at(i).startsWith(QLatin1Char('-')))
            return arguments.at(i);
    }
    return QString();
}

} // namespace

int main(int argc, char *argv[])
{
    const Console_attachment console;
    if (has_argument(argc, argv, "--help")) {
        std::fputs(usage().toUtf8().constData(), stdout);
        return stdout_status();
    }
    if (has_argument(argc, argv, "--version")) {
        std::printf("avrel_obj_list %s\n", AVREL_VERSION);
        return stdout_status();
    }

#if QT_VERSION < QT_VERSION_CHECK(6, 0, 0)
    // Qt 5's fallback closes every window after commitDataRequest, and a
    // program's own closes skip the question about unsaved rows.
    QGuiApplication::setFallbackSessionManagementEnabled(false);
#endif
    QApplication application(argc, argv);
    const QString unknown = unknown_option(QCoreApplication::arguments());
    if (!unknown.isNull()) {
        const QByteArray line = "avrel_obj_list: unknown option " + console_text(unknown) + "\n\n";
        std::fputs(line.constData(), stderr);
        std::fputs(usage().toUtf8().constData(), stderr);
        return 2;
    }

    // Before the main window, so that a signal during its construction
    // is taken once the event loop runs.
    Avrel_stop_signals stop_signals;
    Avrel_Obj_List window;
    QObject::connect(&stop_signals, &Avrel_stop_signals::stop_requested, &window, &Avrel_Obj_List::stop_on_signal);
    QObject::connect(&application, &QGuiApplication::commitDataRequest, &window, &Avrel_Obj_List::commit_session);
    window.show();
    return application.exec();
}
