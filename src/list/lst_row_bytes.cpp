// SPDX-License-Identifier: GPL-3.0-or-later
#include "lst_row_bytes.h"

#include "list/text_encoding.h"

namespace {

bool is_ascii(const QString &text)
{
    for (const QChar c : text)
        if (c.unicode() >= 0x80)
            return false;
    return true;
}

} // namespace

void append_locale_bytes(QByteArray *out, const QString &text)
{
    const Text_encoding &encoding = Text_encoding::locale();
    // The shortcut needs both tests: in UTF-16 even ASCII text takes two bytes a character, so it
    // goes through encode().
    if (encoding.ascii_as_ascii() && is_ascii(text)) {
        const int start = int(out->size());
        out->resize(start + text.size());
        char *to = out->data() + start;
        for (const QChar c : text)
            *to++ = char(c.unicode());
        return;
    }
    out->append(encoding.encode(text));
}

// Must choose as append_locale_bytes() does, or the totals kept from it would differ from what a
// save writes.
int locale_bytes_size(const QString &text)
{
    const Text_encoding &encoding = Text_encoding::locale();
    if (encoding.ascii_as_ascii() && is_ascii(text))
        return int(text.size());
    return int(encoding.encode(text).size());
}

void Lst_row_bytes::append(int count, const QVector<QByteArray> &own_bytes, qint64 saved_size)
{
    // The rows resize() adds are null arrays, the mark of a row saved as its text; otherwise
    // own_bytes must hold count entries to keep the rows aligned.
    if (own_bytes.isEmpty())
        own.resize(own.size() + count);
    else
        own += own_bytes;
    total += saved_size;
}

void Lst_row_bytes::insert_text(int row, const QString &text)
{
    own.insert(row, QByteArray());
    total += locale_bytes_size(text) + 1;
}

void Lst_row_bytes::remove(int row, const QString &text)
{
    const QByteArray &bytes = own.at(row);
    // Tests for null, not empty: an empty array is a row's own bytes and takes off just 1, for its
    // line end. The reference is dead after own.remove(), so the total is updated first.
    total -= (bytes.isNull() ? locale_bytes_size(text) : bytes.size()) + 1;
    own.remove(row);
}

void Lst_row_bytes::clear()
{
    own.clear();
    total = 0;
}
