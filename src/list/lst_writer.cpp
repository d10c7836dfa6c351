#include "lst_writer.h"

#include <QSaveFile>
#include <QTextStream>

bool write_lst_rows(const QString &path, const QStringList &rows, QString *error)
{
    QSaveFile file(path);
    // Where no temporary file can be made beside the target (a writable file
    // in a read-only folder), the file is written in place as before.
    file.setDirectWriteFallback(true);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Text)) {
        if (error)
            *error = file.errorString();
        return false;
    }
    {
        QTextStream stream(&file);
        for (const QString &row : rows)
            stream << row << QLatin1Char('\n');
        stream.flush();
        if (stream.status() != QTextStream::Ok) {
            if (error)
                *error = file.errorString();
            file.cancelWriting();
            return false;
        }
    }
    if (!file.commit()) {
        if (error)
            *error = file.errorString();
        return false;
    }
    return true;
}
