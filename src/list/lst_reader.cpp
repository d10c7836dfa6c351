// SPDX-License-Identifier: GPL-3.0-or-later
#include "lst_reader.h"

#include "list/lst_line.h"
#include "objects/avrel_object.h"

#include <QFile>
#include <QFileInfo>

#include <cstring>
#include <limits>
#include <utility>

namespace {

// The record of one line, filled by the setter the line calls for; a
// record of this very class ends as that setter leaves it. The default
// locale has been set to C for the whole read.
Avrel_object *record_of(Avrel_lst_line &&line)
{
    auto *record = new Avrel_object(Avrel_object::C_locale_set());
    if (line.setter != Lst_setter::none) {
        record->adopt_texts(std::move(line.name), std::move(line.ra_text), std::move(line.dec_text),
                            std::move(line.epoch_text));
        record->no_coords = false;
    }
    return record;
}

const char *find_newline(const char *from, const char *end)
{
    return static_cast<const char *>(std::memchr(from, '\n', size_t(end - from)));
}

} // namespace

QStringList Avrel_lst_lines::texts() const
{
    QStringList result;
    result.reserve(rows.size());
    for (const Avrel_lst_row &row : rows)
        result.append(row.text());
    return result;
}

// The bytes being read, and how far: UTF-16 and UTF-32 files as their
// decoded text, any other as bytes decoded line by line.
struct Avrel_lst_reader::State
{
    explicit State(const QByteArray &file_bytes)
        : bytes(file_bytes), decoder(file_bytes), data(bytes.constData()), size(bytes.size())
    { }

    QByteArray bytes;
    const Avrel_lst_decoder decoder;
    const char *data;
    int size;
    int start = 0; // of the next line in bytes or text
    QString text;
    bool finished = false;
    bool with_records = false;
    qint64 saved_total = 0;
    int line_total = 0;
    Avrel_lst_lines lines;
    Avrel_objects records;

    void count_byte_lines();
    void count_text_lines();
    void read_text_line();
    void read_byte_line();
};

Avrel_lst_reader::Avrel_lst_reader(const QByteArray &bytes, bool with_records) : state(std::make_unique<State>(bytes))
{
    State &s = *state;
    s.with_records = with_records;
    if (s.decoder.is_wide()) {
        s.text = s.decoder.wide_text(bytes);
        s.bytes.clear();
        s.data = nullptr;
        s.size = 0;
        if (s.text.endsWith(QLatin1Char('\n')))
            s.text.chop(1);
        s.finished = s.text.isEmpty();
        if (!s.finished)
            s.count_text_lines();
        return;
    }
    s.finished = bytes.isEmpty() || s.decoder.mark_size() == bytes.size();
    if (!s.finished)
        s.count_byte_lines();
}

Avrel_lst_reader::~Avrel_lst_reader()
{
    qDeleteAll(state->records);
}

// Each line saves its bytes but the CR before its LF, and one line end.
void Avrel_lst_reader::State::count_byte_lines()
{
    const char *const end = data + size;
    int newlines = 0;
    int carriage_returns = 0;
    for (const char *p = data; (p = find_newline(p, end)); ++p) {
        ++newlines;
        if (p > data && p[-1] == '\r')
            ++carriage_returns;
    }
    const bool open_end = data[size - 1] != '\n';
    if (open_end && data[size - 1] == '\r')
        ++carriage_returns;
    line_total = newlines + (open_end ? 1 : 0);
    saved_total = qint64(size) - newlines - carriage_returns + line_total;
}

void Avrel_lst_reader::State::count_text_lines()
{
    for (int from = 0; from <= text.size();) {
        int end = text.indexOf(QLatin1Char('\n'), from);
        if (end < 0)
            end = text.size();
        QString line = text.mid(from, end - from);
        lst_drop_cr_and_nul(&line);
        saved_total += locale_bytes_size(line) + 1;
        ++line_total;
        from = end + 1;
    }
}

void Avrel_lst_reader::State::read_text_line()
{
    int end = text.indexOf(QLatin1Char('\n'), start);
    if (end < 0)
        end = text.size();
    QString line = text.mid(start, end - start);
    start = end + 1;
    finished = start > text.size();
    if (line.contains(QLatin1Char('\r')) || line.contains(QChar(0)))
        lst_drop_cr_and_nul(&line);
    if (with_records)
        records.append(record_of(parse_lst_line(line)));
    Avrel_lst_row row = lst_row_of_text(line);
    lines.saved_size += row.bytes.size() + 1;
    lines.longest = qMax(lines.longest, int(line.size()));
    lines.rows.append(std::move(row));
}

void Avrel_lst_reader::State::read_byte_line()
{
    const char *const newline = find_newline(data + start, data + size);
    const int end = newline ? int(newline - data) : size;
    int line_size = end - start;
    // A CR before the LF (or at the end of the last line) is part of the
    // line end.
    if (line_size > 0 && data[end - 1] == '\r')
        --line_size;
    // The byte-order mark is saved with the first line, but not shown.
    const int skip = start == 0 ? qMin(decoder.mark_size(), line_size) : 0;
    const char *const shown = data + start + skip;
    const int shown_size = line_size - skip;
    Avrel_lst_decoder::Line line = decoder.decode(shown, shown_size);
    const bool ascii = line.form == Avrel_lst_text_form::latin1;
    const int text_size = ascii ? shown_size : int(line.text.size());
    if (with_records)
        records.append(record_of(ascii ? parse_lst_ascii_line(shown, shown_size) : parse_lst_line(line.text)));
    Avrel_lst_row row;
    row.bytes = QByteArray::fromRawData(data + start, line_size);
    row.form = line.form;
    if (skip > 0 && ascii)
        line.text = QString::fromLatin1(shown, shown_size);
    if (skip > 0 || line.form == Avrel_lst_text_form::own) {
        row.form = Avrel_lst_text_form::own;
        row.own_text = std::move(line.text);
    }
    lines.longest = qMax(lines.longest, text_size);
    lines.rows.append(std::move(row));
    lines.saved_size += line_size + 1;
    start = end + 1;
    finished = start >= size;
}

qint64 Avrel_lst_reader::saved_size() const
{
    return state->saved_total;
}

int Avrel_lst_reader::line_count() const
{
    return state->line_total;
}

bool Avrel_lst_reader::read_more(int max_lines)
{
    State &s = *state;
    if (s.finished)
        return false;
    // Whatever ran since the last lines may have set another locale.
    Avrel_object::set_c_locale();
    for (int n = 0; n < max_lines && !s.finished; ++n) {
        if (s.decoder.is_wide())
            s.read_text_line();
        else
            s.read_byte_line();
    }
    return !s.finished;
}

bool Avrel_lst_reader::at_end() const
{
    return state->finished;
}

Avrel_lst_lines Avrel_lst_reader::take_lines(Bytes bytes)
{
    Avrel_lst_lines taken = std::exchange(state->lines, Avrel_lst_lines());
    if (bytes == Bytes::copies)
        for (Avrel_lst_row &row : taken.rows)
            row.bytes = QByteArray(row.bytes.constData(), row.bytes.size());
    return taken;
}

Avrel_objects Avrel_lst_reader::take_records()
{
    return std::exchange(state->records, Avrel_objects());
}

Avrel_lst_lines lst_split_lines(const QByteArray &bytes, Avrel_objects *records)
{
    Avrel_lst_reader reader(bytes, records != nullptr);
    while (reader.read_more(std::numeric_limits<int>::max())) { }
    if (records)
        *records += reader.take_records();
    return reader.take_lines();
}

QStringList lst_lines_from_bytes(const QByteArray &bytes)
{
    return lst_split_lines(bytes).texts();
}

Avrel_lst_loader::Avrel_lst_loader(const QString &path, qint64 size_limit) : file(path), limit(size_limit)
{
    // Only regular files: a directory cannot be read, and a device or a
    // pipe could block or never end.
    const QFileInfo info(path);
    if (!info.isFile()) {
        outcome = Lst_read::not_read;
        return;
    }
    // The limit counts what the read adds to the list: the CR of a CR LF
    // is not kept, so a list saved in Windows' text form at the limit
    // reads back. Every CR LF stands for one added byte.
    if (info.size() > 2 * size_limit) {
        outcome = Lst_read::too_large;
        return;
    }
    if (!file.open(QIODevice::ReadOnly)) {
        outcome = Lst_read::not_read;
        return;
    }
    // Read at its size, so that the bytes are not copied once more; the
    // file may have grown since it was looked at.
    expected = info.size();
    bytes.reserve(int(expected) + 1);
    loading = true;
}

bool Avrel_lst_loader::load_more(qint64 max_bytes)
{
    if (!loading || max_bytes <= 0)
        return loading;
    const int had = bytes.size();
    // One byte past the size looked at tells whether the file has grown;
    // a grown file is read on in small steps, up to just past the limit.
    const qint64 step = qMax<qint64>(expected + 1 - had, 64 * 1024);
    const qint64 wanted = qMin(qMin(max_bytes, step), 2 * limit + 1 - had);
    bytes.resize(had + int(wanted));
    const qint64 read = file.read(bytes.data() + had, wanted);
    bytes.resize(had + int(qMax<qint64>(read, 0)));
    // From the byte before the new ones: a CR LF may span two reads.
    const char *const data = bytes.constData();
    for (int i = qMax(had, 1); i < bytes.size(); ++i) {
        if (data[i] == '\n' && data[i - 1] == '\r')
            ++crlf_pairs;
    }
    if (read < 0 || file.error() != QFileDevice::NoError) {
        outcome = Lst_read::not_read;
    } else if (bytes.size() - crlf_pairs > limit) {
        outcome = Lst_read::too_large;
    } else if (read == 0) {
        outcome = Lst_read::done;
    } else {
        return true;
    }
    loading = false;
    file.close();
    if (outcome != Lst_read::done)
        bytes = QByteArray();
    return false;
}

QByteArray Avrel_lst_loader::take_bytes()
{
    return std::exchange(bytes, QByteArray());
}

Lst_read read_lst_bytes(const QString &path, QByteArray *bytes, qint64 size_limit)
{
    Avrel_lst_loader loader(path, size_limit);
    while (loader.load_more(std::numeric_limits<int>::max() / 2)) { }
    if (loader.result() == Lst_read::done)
        *bytes = loader.take_bytes();
    return loader.result();
}

Lst_read read_lst_file(const QString &path, Avrel_lst_lines *lines, qint64 size_limit, Avrel_objects *records)
{
    QByteArray bytes;
    const Lst_read read = read_lst_bytes(path, &bytes, size_limit);
    if (read == Lst_read::done)
        *lines = lst_split_lines(bytes, records);
    return read;
}

Lst_read read_lst_lines(const QString &path, QStringList *lines, qint64 size_limit)
{
    Avrel_lst_lines read;
    const Lst_read result = read_lst_file(path, &read, size_limit);
    if (result == Lst_read::done)
        *lines = read.texts();
    return result;
}
