// SPDX-License-Identifier: GPL-3.0-or-later
#include "sim_stop_request.h"

#ifdef _WIN32

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

namespace {

HANDLE stop_event = nullptr;

// Runs on a thread of its own. For a closed console the process is ended
// once the handler returns, so stopping is already on its way by then.
BOOL WINAPI on_console_event(DWORD event)
{
    switch (event) {
    case CTRL_C_EVENT:
    case CTRL_BREAK_EVENT:
    case CTRL_CLOSE_EVENT: SetEvent(stop_event); return TRUE;
    default: return FALSE;
    }
}

} // namespace

void prepare_sim_stop_request()
{
    stop_event = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    SetConsoleCtrlHandler(on_console_event, TRUE);
    // A thread has a message queue from its first call of this kind; until
    // then a posted WM_CLOSE would be dropped.
    MSG message;
    PeekMessageW(&message, nullptr, WM_USER, WM_USER, PM_NOREMOVE);
}

void wait_for_sim_stop_request()
{
    for (;;) {
        const DWORD woken = MsgWaitForMultipleObjects(1, &stop_event, FALSE, INFINITE, QS_ALLINPUT);
        if (woken == WAIT_OBJECT_0 || woken == WAIT_FAILED)
            return;
        MSG message;
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            if (message.message == WM_CLOSE || message.message == WM_QUIT)
                return;
            DispatchMessageW(&message);
        }
    }
}

#else

#include <pthread.h>
#include <signal.h>

namespace {

sigset_t stop_signals;

} // namespace

void prepare_sim_stop_request()
{
    // Threads started later inherit the mask, so the signals reach only the
    // sigwait() below.
    sigemptyset(&stop_signals);
    sigaddset(&stop_signals, SIGINT);
    sigaddset(&stop_signals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stop_signals, nullptr);
}

void wait_for_sim_stop_request()
{
    int signal_number = 0;
    sigwait(&stop_signals, &signal_number);
}

#endif
