// SPDX-License-Identifier: GPL-3.0-or-later
#include "windows_console.h"

#ifdef Q_OS_WIN

#include <cstdio>

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

namespace {

// Gives a GUI process the console of its parent for whichever output streams it lacks. The
// constructor attaches only if at least one handle is absent, reopens just those streams and saves
// the code page, which the destructor puts back.
bool handle_absent(DWORD which)
{
    const HANDLE handle = GetStdHandle(which);
    return handle == nullptr || handle == INVALID_HANDLE_VALUE;
}

} // namespace

Console_attachment::Console_attachment()
{
    const bool out_absent = handle_absent(STD_OUTPUT_HANDLE);
    const bool err_absent = handle_absent(STD_ERROR_HANDLE);
    if ((!out_absent && !err_absent) || !AttachConsole(ATTACH_PARENT_PROCESS))
        return;
    if (out_absent)
        std::freopen("CONOUT$", "w", stdout);
    if (err_absent)
        std::freopen("CONOUT$", "w", stderr);
    // The code page is the parent console's: it gets its own back at exit.
    previous_output_code_page = GetConsoleOutputCP();
    SetConsoleOutputCP(CP_UTF8);
}

Console_attachment::~Console_attachment()
{
    // Still zero when the constructor returned early without attaching.
    if (previous_output_code_page == 0)
        return;
    // Buffered UTF-8 text must reach the console before its code page changes back.
    std::fflush(stdout);
    std::fflush(stderr);
    SetConsoleOutputCP(previous_output_code_page);
}

#else

Console_attachment::Console_attachment() = default;
Console_attachment::~Console_attachment() = default;

#endif
