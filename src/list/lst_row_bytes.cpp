#include "lst_row_bytes.h"

#include <QTextCodec>

QByteArray lst_locale_bytes(const QString &text)
{
    return QTextCodec::codecForLocale()->fromUnicode(text);
}

void Lst_row_bytes::append(const QByteArray &bytes, const QVector<Lst_span> &spans)
{
    if (spans.isEmpty())
        return;
    int chunk;
    if (!free_chunks.isEmpty()) {
        chunk = free_chunks.takeLast();
        chunks[chunk] = bytes;
        chunk_users[chunk] = spans.size();
    } else {
        chunk = chunks.size();
        chunks.append(bytes);
        chunk_users.append(spans.size());
    }
    rows.reserve(rows.size() + spans.size());
    for (const Lst_span &span : spans) {
        rows.append(Row{chunk, span.offset, span.size});
        total += span.size + 1;
    }
}

void Lst_row_bytes::append_texts(const QStringList &texts)
{
    rows.reserve(rows.size() + texts.size());
    for (const QString &text : texts) {
        const int size = lst_locale_bytes(text).size();
        rows.append(Row{-1, 0, size});
        total += size + 1;
    }
}

void Lst_row_bytes::insert_text(int row, const QString &text)
{
    const int size = lst_locale_bytes(text).size();
    rows.insert(row, Row{-1, 0, size});
    total += size + 1;
}

void Lst_row_bytes::release(const Row &row)
{
    total -= row.size + 1;
    if (row.chunk < 0)
        return;
    // The file's bytes go once no row is left that was read from them.
    if (--chunk_users[row.chunk] == 0) {
        chunks[row.chunk] = QByteArray();
        free_chunks.append(row.chunk);
    }
}

void Lst_row_bytes::remove(int row)
{
    release(rows.at(row));
    rows.remove(row);
}

void Lst_row_bytes::clear()
{
    rows.clear();
    chunks.clear();
    chunk_users.clear();
    free_chunks.clear();
    total = 0;
}

const char *Lst_row_bytes::data(int row) const
{
    const Row &entry = rows.at(row);
    return chunks.at(entry.chunk).constData() + entry.offset;
}
