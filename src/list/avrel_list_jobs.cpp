// SPDX-License-Identifier: GPL-3.0-or-later
// The list window's read and save: each runs a piece at a time from the
// event loop, stepped by a zero-time timer, so that timers, replies,
// repaints and the user's clicks come in between. No piece runs a nested
// event loop, and each leaves the list whole: row i shows entry i.

#include "list/avrel_list.h"

#include "list/avrel_list_form.h"
#include "list/list_row_delegate.h"
#include "list/list_row_item.h"
#include "list/lst_reader.h"
#include "list/lst_writer.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>

namespace {

// Lines read, or rows saved, between two looks at the clock.
constexpr int lines_per_look = 256;
constexpr int rows_per_look = 4096;
constexpr qint64 bytes_per_piece = 4 << 20;

} // namespace

void Avrel_list::add_row(int row, const Avrel_lst_row &text_row, Avrel_object *record)
{
    objects_list->insert(row, record);
    form->avrel_obj_lst->insertItem(row, Avrel_list_row_item::make(text_row));
}

void Avrel_list::read_list_file()
{
    if (!may_change())
        return;
    const QString start_dir = last_file.isNull() ? QDir::currentPath() : QString();
    const QString caption = QCoreApplication::translate("Avrel_list", "Choose objects list file");
    const QString filter = QLatin1String(".lst(*.lst);;") + QCoreApplication::translate("Avrel_list", "All files(*.*)");
    const QString file_name = open_file_asker ? open_file_asker(this, caption, start_dir, filter) : QString();
    // The dialog's own loop may have started a read or a save meanwhile.
    if (file_name.isNull() || !may_change())
        return;
    auto file_loader = std::make_unique<Avrel_lst_loader>(file_name, list_size_limit);
    if (!file_loader->is_loading()) {
        if (file_loader->result() == Lst_read::too_large)
            report_too_large(file_name, true);
        return;
    }
    loader = std::move(file_loader);
    // Rows read onto others make a list that no file holds.
    read_appends = !objects_list->isEmpty();
    rows_before_read = objects_list->size();
    start_job(Job::reading, file_name);
}

void Avrel_list::start_job(Job kind, const QString &file_name)
{
    job = kind;
    job_file = file_name;
    form->avrel_clr_lst_btn->setEnabled(false);
    form->avrel_get_lst_btn->setEnabled(false);
    if (busy_listener)
        busy_listener(true);
    step_job();
}

void Avrel_list::end_job()
{
    job = Job::none;
    job_timer->stop();
    loader.reset();
    reader.reset();
    writer.reset();
    form->avrel_clr_lst_btn->setEnabled(true);
    form->avrel_get_lst_btn->setEnabled(true);
    if (busy_listener)
        busy_listener(false);
}

void Avrel_list::step_job()
{
    if (job == Job::reading)
        step_read();
    else if (job == Job::saving)
        step_save();
    if (job != Job::none)
        job_timer->start();
}

void Avrel_list::step_read()
{
    QElapsedTimer piece;
    piece.start();
    // The file's bytes come first, a few megabytes at a time, then its
    // lines are counted, then read; a short file is read at once.
    if (loader) {
        while (loader->load_more(bytes_per_piece))
            if (piece.elapsed() >= piece_ms)
                return;
        const Lst_read read = loader->result();
        const QByteArray bytes = loader->take_bytes();
        loader.reset();
        bool fits = false;
        if (read == Lst_read::done) {
            reader = std::make_unique<Avrel_lst_reader>(bytes, true);
            // Checked before any row is added: a refused read adds nothing.
            fits = saved_size + reader->saved_size() <= list_size_limit;
        }
        if (!fits) {
            const QString file_name = job_file;
            end_job();
            if (read != Lst_read::not_read)
                report_too_large(file_name, read == Lst_read::too_large);
            return;
        }
        if (piece.elapsed() >= piece_ms)
            return;
    }
    bool more = true;
    do {
        more = reader->read_more(lines_per_look);
        // The rows' bytes are copied into their items while the reader,
        // which holds them, still lives.
        const Avrel_lst_lines lines = reader->take_lines(Avrel_lst_reader::Bytes::views);
        Avrel_objects records = reader->take_records();
        row_delegate->set_widest(qMax(row_delegate->widest(), lines.longest));
        saved_size += lines.saved_size;
        for (int i = 0; i < records.size(); ++i)
            add_row(objects_list->size(), lines.rows.at(i), records.at(i));
    } while (more && piece.elapsed() < piece_ms);
    if (more)
        return;

    const QString file_name = job_file;
    end_job();
    tell_entries_changed();
    last_file = file_name;
    set_unsaved(read_appends);
}

void Avrel_list::step_save()
{
    const QListWidget *rows_widget = form->avrel_obj_lst;
    const int count = rows_widget->count();
    QElapsedTimer piece;
    piece.start();
    bool ok = true;
    do {
        const int end = qMin(count, next_saved_row + rows_per_look);
        for (; ok && next_saved_row < end; ++next_saved_row)
            ok = writer->add_line(Avrel_list_row_item::of(rows_widget->item(next_saved_row)).bytes());
    } while (ok && next_saved_row < count && piece.elapsed() < piece_ms);
    if (ok && next_saved_row < count)
        return;

    const Lst_write_result written = ok ? writer->finish() : writer->result();
    const QString file_name = job_file;
    end_job();
    if (!written) {
        report_save_failure(file_name, written);
        return;
    }
    last_file = file_name;
    set_unsaved(false);
}
