// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/avrel_obj_list.h"
#include "app/windows_console.h"
#include "avrel_config.h"

#include <QApplication>

#include <cstdio>
#include <cstring>

namespace {

// --help and --version are answered before QApplication exists, so they
// need no display. Every other argument is left to the main window.
const char usage_text[] =
    "Usage: avrel_obj_list [local]\n"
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
    "               Other arguments are ignored.\n"
    "  --help       print this help and exit\n"
    "  --version    print the version and exit\n"
    "\n"
    "Settings (environment variables):\n";

void print_usage()
{
    std::fputs(usage_text, stdout);
    std::printf("  AVREL_TCS_HOST         TCS web host, host[:port] (default %s)\n",
                AVREL_TCS_HOST_DEFAULT);
    std::fputs("  AVREL_GUEST_PASSWORD   password of the account \"guest\" (default: the\n"
               "                         password built in, never printed)\n",
               stdout);
    std::printf("  AVREL_TCS_TIMEOUT_MS   time in which every TCS request must finish, in ms\n"
                "                         (default %d)\n",
                AVREL_TCS_TIMEOUT_MS_DEFAULT);
    std::fputs("  AVREL_DATA_DIR         folder of the program's data, where the TCS log\n"
               "                         files go (default: the user's local data folder)\n",
               stdout);
}

// A full disk or a closed pipe is a failure, not a printed answer.
int stdout_status()
{
    return std::fflush(stdout) == 0 && !std::ferror(stdout) ? 0 : 1;
}

bool has_argument(int argc, char *argv[], const char *wanted)
{
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], wanted) == 0)
            return true;
    }
    return false;
}

} // namespace

int main(int argc, char *argv[])
{
    const Console_attachment console;
    if (has_argument(argc, argv, "--help")) {
        print_usage();
        return stdout_status();
    }
    if (has_argument(argc, argv, "--version")) {
        std::printf("avrel_obj_list %s\n", AVREL_VERSION);
        return stdout_status();
    }

    QApplication application(argc, argv);
    Avrel_Obj_List window;
    window.show();
    return application.exec();
}
