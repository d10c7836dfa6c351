// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QLibrary>
#include <QString>

// Whether this Windows program runs under Wine rather than on Windows: the
// ntdll of Wine exports its version. A case that fails under Wine alone,
// as far as a trace shows, is skipped there with the evidence; no real
// Windows has yet shown whether it is Wine's.
inline bool running_under_wine()
{
#ifdef Q_OS_WIN
    return QLibrary::resolve(QStringLiteral("ntdll"), "wine_get_version") != nullptr;
#else
    return false;
#endif
}

// A wait for what takes longer under Wine (four times as long there).
inline int wine_slack(int ms)
{
    return running_under_wine() ? 4 * ms : ms;
}

// Seen in runs of the whole suite, side by side, and never in a run of
// the case alone (three runs under WINEDEBUG=+winsock passed).
constexpr char wine_reset_note[]
    = "under Wine a connection reset by the server (a close with SO_LINGER 0) ended in a timeout "
      "in some parallel runs, never when this case ran alone";
