// SPDX-License-Identifier: GPL-3.0-or-later
#include "tcs_settings.h"

#include "avrel_config.h"

#include <QtGlobal>

// Reads each setting from the environment at every call and falls back to the build-time default;
// a text variable that is set but empty still counts as set and overrides the default.
QString tcs_host_setting()
{
    if (qEnvironmentVariableIsSet("AVREL_TCS_HOST"))
        return qEnvironmentVariable("AVREL_TCS_HOST");
    return QStringLiteral(AVREL_TCS_HOST_DEFAULT);
}

QString guest_password_setting()
{
    if (qEnvironmentVariableIsSet("AVREL_GUEST_PASSWORD"))
        return qEnvironmentVariable("AVREL_GUEST_PASSWORD");
    return QStringLiteral(AVREL_GUEST_PASSWORD_DEFAULT);
}

int tcs_timeout_ms_setting()
{
    bool ok = false;
    const int value = qEnvironmentVariableIntValue("AVREL_TCS_TIMEOUT_MS", &ok);
    // ok is false for an unset or non-numeric variable, so those, 0 and -5 give the default, while
    // 1 is accepted.
    return ok && value > 0 ? value : AVREL_TCS_TIMEOUT_MS_DEFAULT;
}
