// SPDX-License-Identifier: GPL-3.0-or-later
#include "lst_writer.h"

#include "list/lst_decoding.h"

#include <QFileInfo>

namespace {

// Lines are gathered into blocks of about this size before each write.
constexpr int block_size = 1 << 20;

} // namespace

Avrel_lst_writer::Avrel_lst_writer(const QString &path, QFileDevice::Permissions file_permissions)
    : file(path), permissions(file_permissions)
{ }

bool Avrel_lst_writer::open()
{
    // Unbuffered: every write reaches the system at once, so that a
    // failure is seen with its reason.
    if (file.open(QIODevice::WriteOnly | QIODevice::Text | QIODevice::Unbuffered)) {
        block.reserve(block_size + 4096);
        return true;
    }
    failed = true;
    const QFileInfo folder(QFileInfo(file.fileName()).absolutePath());
    if (folder.isDir() && !folder.isWritable()) {
        outcome.folder_closed = true;
        outcome.reason = QStringLiteral("the folder does not allow new files; save the list elsewhere");
    } else {
        outcome.reason = file.errorString();
    }
    return false;
}

// A short write says nothing of why; writing the rest again makes the
// system say it (a full disk: "No space left on device").
bool Avrel_lst_writer::write_block()
{
    const char *data = block.constData();
    qint64 left = block.size();
    while (left > 0) {
        const qint64 written = file.write(data, left);
        if (written <= 0) {
            failed = true;
            outcome.reason = file.errorString();
            file.cancelWriting();
            return false;
        }
        data += written;
        left -= written;
    }
    block.resize(0);
    return true;
}

bool Avrel_lst_writer::add_line(const QByteArray &bytes)
{
    if (failed)
        return false;
    block.append(bytes);
    block.append('\n');
    return block.size() < block_size || write_block();
}

const Lst_write_result &Avrel_lst_writer::finish()
{
    if (failed || !write_block())
        return outcome;
    if (permissions && !file.setPermissions(permissions)) {
        failed = true;
        outcome.reason = file.errorString();
        file.cancelWriting();
        return outcome;
    }
    if (!file.commit()) {
        failed = true;
        outcome.reason = file.errorString();
        return outcome;
    }
    outcome.written = true;
    return outcome;
}

Lst_write_result write_lst_rows(const QString &path, const QStringList &rows)
{
    Avrel_lst_writer writer(path);
    if (!writer.open())
        return writer.result();
    for (const QString &row : rows)
        if (!writer.add_line(lst_row_of_text(row).bytes))
            return writer.result();
    return writer.finish();
}
