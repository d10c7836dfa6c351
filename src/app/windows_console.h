// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QtGlobal>

// On Windows the client is a GUI program, so that no console window opens
// beside it from the Start menu. Started from a console with no standard
// handles of its own, it writes to its parent's console, in UTF-8 while it
// runs; handles that a pipe or a redirection gave are kept as they are.
// Elsewhere this does nothing.
class Console_attachment
{
public:
    Console_attachment();
    ~Console_attachment();
    Console_attachment(const Console_attachment &) = delete;
    Console_attachment &operator=(const Console_attachment &) = delete;

private:
    unsigned previous_output_code_page = 0;
};
