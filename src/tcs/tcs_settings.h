// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

// The program's settings. Each has a build-time default (CMake cache
// variable of the same name with _DEFAULT) and is overridden at run time by
// the environment variable named beside it.

// AVREL_TCS_HOST: host name, optionally with ":port", of the TCS web host.
QString tcs_host_setting();
// AVREL_GUEST_PASSWORD: password of the account "guest". Never printed.
QString guest_password_setting();
// AVREL_TCS_TIMEOUT_MS: time in which every TCS request must finish; a value that
// is not a positive number falls back to the default.
int tcs_timeout_ms_setting();
