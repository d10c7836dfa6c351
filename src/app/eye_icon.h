// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QIcon>

// The 20 x 14 eye shown on the password button.
QIcon eye_icon();
