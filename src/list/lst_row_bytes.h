#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVector>

// Where one line of a file lies in the file's bytes, without its line end.
struct Lst_span
{
    int offset = 0;
    int size = 0;
};

// The bytes each row of the list window is saved as, row i for row i. A
// row read from a file keeps the bytes it was read from (the file's bytes
// are kept whole and shared by its rows, so reading adds no allocation per
// row); a row the program made has no bytes of its own and is saved as its
// text in the locale's encoding.
class Lst_row_bytes
{
public:
    // Rows read from a file, after the present ones: each span of bytes
    // is one row.
    void append(const QByteArray &bytes, const QVector<Lst_span> &spans);
    // Rows without bytes of their own, after the present ones.
    void append_texts(const QStringList &texts);
    // A row without bytes of its own at row (0 .. count()).
    void insert_text(int row, const QString &text);
    void remove(int row);
    void clear();

    int count() const { return rows.size(); }
    bool has_bytes(int row) const { return rows.at(row).chunk >= 0; }
    // The row's own bytes; valid while the row is held.
    const char *data(int row) const;
    int size(int row) const { return rows.at(row).size; }
    // What a save writes: every row's bytes (or encoded text) and its line end.
    qint64 saved_size() const { return total; }

private:
    struct Row
    {
        int chunk = -1; // index in chunks, or -1: saved as its text
        int offset = 0;
        int size = 0;   // for a text row, the size of its encoded text
    };

    void release(const Row &row);

    QVector<Row> rows;
    QVector<QByteArray> chunks;
    QVector<int> chunk_users;
    QVector<int> free_chunks;
    qint64 total = 0;
};

// The text in the locale's encoding, as a save writes a row the program made.
QByteArray lst_locale_bytes(const QString &text);
