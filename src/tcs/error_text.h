#pragma once

#include <QString>

// Qt's error text of a failed request can hold the whole request URL,
// password included. Every error text that is written or shown goes
// through this: the value of each "Pass" query item, as it stands in the
// text (percent-encoded), is replaced by asterisks up to the next '&' or
// blank.
QString masked_error_text(const QString &text);
