// SPDX-License-Identifier: GPL-3.0-or-later
#include "lst_writer.h"

#include "list/lst_row_bytes.h"

#include <QFileInfo>
#include <QSaveFile>

namespace {

// A short write says nothing of why; writing the rest again makes the
// system say it (a full disk: "No space left on device").
bool write_all(QSaveFile *file, const QByteArray &bytes)
{
    const char *data = bytes.constData();
    qint64 left = bytes.size();
    while (left > 0) {
        const qint64 written = file->write(data, left);
        if (written <= 0)
            return false;
        data += written;
        left -= written;
    }
    return true;
}

} // namespace

Lst_write_result write_lst_rows(const QString &path, const QStringList &rows,
                                const Lst_row_bytes *row_bytes, QFileDevice::Permissions permissions)
{
    Lst_write_result result;
    QSaveFile file(path);
    // Unbuffered: every write reaches the system at once, so that a
    // failure is seen with its reason.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Text | QIODevice::Unbuffered)) {
        const QFileInfo folder(QFileInfo(path).absolutePath());
        if (folder.isDir() && !folder.isWritable()) {
            result.folder_closed = true;
            result.reason = QStringLiteral("the folder does not allow new files; save the list elsewhere");
        } else {
            result.reason = file.errorString();
        }
        return result;
    }

    constexpr int block_size = 1 << 20;
    QByteArray block;
    block.reserve(block_size + 4096);
    for (int i = 0; i < rows.size(); ++i) {
        if (row_bytes && i < row_bytes->count() && !row_bytes->bytes(i).isNull())
            block.append(row_bytes->bytes(i));
        else
            append_locale_bytes(&block, rows.at(i));
        block.append('\n');
        if (block.size() >= block_size || i + 1 == rows.size()) {
            if (!write_all(&file, block)) {
                result.reason = file.errorString();
                file.cancelWriting();
                return result;
            }
            block.resize(0);
        }
    }
    if (permissions && !file.setPermissions(permissions)) {
        result.reason = file.errorString();
        file.cancelWriting();
        return result;
    }
    if (!file.commit()) {
        result.reason = file.errorString();
        return result;
    }
    result.written = true;
    return result;
}
