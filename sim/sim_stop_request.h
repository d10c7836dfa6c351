// SPDX-License-Identifier: GPL-3.0-or-later
// How the simulator program is asked to stop: SIGINT or SIGTERM on POSIX;
// on Windows Ctrl+C, Ctrl+Break, closing its console, or WM_CLOSE, which
// QProcess::terminate() and taskkill without /F post to the main thread.
#pragma once

// Call on the main thread before any other thread starts, so that the
// request reaches the main thread alone and none that comes early is lost.
void prepare_sim_stop_request();

// Blocks the main thread until a stop is asked for.
void wait_for_sim_stop_request();
