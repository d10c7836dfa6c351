// SPDX-License-Identifier: GPL-3.0-or-later
#include "avrel_list.h"

#include "list/avrel_list_form.h"
#include "list/list_row_delegate.h"
#include "list/list_row_item.h"
#include "list/lst_line.h"
#include "list/lst_reader.h"
#include "list/lst_writer.h"
#include "tcs/console.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>
#include <QGroupBox>
#include <QListWidget>
#include <QMessageBox>
#include <QResizeEvent>
#include <QTimer>

// Keeps the rows of a list widget and the records of a shared list in step, and carries choices
// and edits between them, the sky chart and the receiver. An edit asks may_change(), changes rows
// and records together, adjusts saved_size and the widest row, then tells the others and sets the
// unsaved mark. Clicks and chart picks share last_row, which tells a first choice from a second. A
// save goes through start_save() into the stepped job, while write_list_file() and write_rows_to()
// write at once.
Avrel_list::Avrel_list(QWidget *parent, Avrel_objects *objects)
    : QFrame(parent, Qt::WindowFlags()), form(new Ui_Avrel_list), list_size_limit(lst_list_size_limit)
{
    form->setupUi(this);
    last_file = QString();
    Avrel_object::set_c_locale();
    connect(form->avrel_obj_lst, &QListWidget::itemClicked, this, &Avrel_list::avrel_list_click);
    connect(form->avrel_obj_lst, &QListWidget::itemDoubleClicked, this, &Avrel_list::avrel_list_doubleclick);
    objects_list = objects;
    last_row = -1;
    first_resize = true;
    row_delegate = new Avrel_list_row_delegate(this);
    form->avrel_obj_lst->setItemDelegate(row_delegate);
    open_file_asker = [](QWidget *parent_widget, const QString &caption, const QString &dir, const QString &filter) {
        return QFileDialog::getOpenFileName(parent_widget, caption, dir, filter);
    };
    // Mouse and tooltip events of an item view go to its viewport, so a filter on the list widget
    // itself would miss them.
    form->avrel_obj_lst->viewport()->installEventFilter(this);
    job_timer = new QTimer(this);
    // Single shot: step_job() starts it again only while a job is left, so an idle window costs no
    // wakeups.
    job_timer->setSingleShot(true);
    job_timer->setInterval(0);
    connect(job_timer, &QTimer::timeout, this, &Avrel_list::step_job);
}

// Defined here because the unique_ptr members need their complete types, which the header only
// forward-declares.
Avrel_list::~Avrel_list() = default;

void Avrel_list::set_sky_window(Avrel_list_chart *sky)
{
    sky_window = sky;
}

void Avrel_list::set_receiver(Avrel_object *record)
{
    receiver = record;
}

void Avrel_list::set_open_file_asker(Open_file_asker asker)
{
    open_file_asker = std::move(asker);
}

void Avrel_list::retranslate()
{
    form->retranslateUi(this);
    // retranslateUi() sets the bare window title, so the file name and the unsaved mark have to be
    // put back after it.
    update_title();
}

void Avrel_list::resizeEvent(QResizeEvent *event)
{
    // The first resize comes with the first show; the form's geometry is
    // already right for it.
    if (first_resize) {
        first_resize = false;
        return;
    }
    // No layout manages the form, so the children grow by the frame's change: from 550 to 650
    // wide, the rows go from 541 to 641. The button box keeps its height.
    const int dw = event->size().width() - event->oldSize().width();
    const int dh = event->size().height() - event->oldSize().height();
    QListWidget *rows = form->avrel_obj_lst;
    rows->resize(rows->width() + dw, rows->height() + dh);
    QGroupBox *box = form->avrel_btn_box;
    box->resize(box->width() + dw, box->height());
}

// Connected by its name through connectSlotsByName() in setupUi(): renaming the slot or the button
// breaks the link with no compile error.
void Avrel_list::on_avrel_clr_lst_btn_clicked()
{
    if (may_drop_unsaved_rows(this, Drop_reason::clearing))
        clear_list();
}

void Avrel_list::on_avrel_get_lst_btn_clicked()
{
    read_list_file();
}

// Visits every row, so remove_row() calls it only when the row removed may have been the widest.
void Avrel_list::recount_widest_row()
{
    int widest = 0;
    for (int i = 0; i < form->avrel_obj_lst->count(); ++i)
        widest = qMax(widest, Avrel_list_row_item::of(form->avrel_obj_lst->item(i)).text_size());
    row_delegate->set_widest(widest);
}

void Avrel_list::clear_list()
{
    if (!may_change())
        return;
    form->avrel_obj_lst->clear();
    saved_size = 0;
    row_delegate->set_widest(0);
    // The shared list holds plain pointers, so the records are deleted here as they are taken out.
    while (!objects_list->isEmpty())
        delete objects_list->takeLast();
    if (sky_window)
        sky_window->select_object(-1);
    if (entries_listener)
        entries_listener();
    set_unsaved(false);
}

void Avrel_list::set_entries_listener(std::function<void()> listener)
{
    entries_listener = std::move(listener);
}

void Avrel_list::tell_entries_changed()
{
    if (sky_window)
        sky_window->list_changed();
    if (entries_listener)
        entries_listener();
}

void Avrel_list::insert_object(int row, const QString &name, const QString &ra, const QString &dec,
                               const QString &epoch)
{
    if (!may_change())
        return;
    // A row equal to the size is accepted and appends: with 3 entries, row 3 adds a fourth.
    if (row < 0 || row > objects_list->size())
        return;
    auto *record = new Avrel_object;
    QString text;
    if (lst_coordinates_accepted(ra, dec)) {
        record->set_object(name, ra, dec, epoch);
        record->no_coords = false;
        text = lst_object_row_prefix(ra, dec, epoch);
    }
    text += lst_comment_row(name);
    row_delegate->row_added(text);
    Avrel_lst_row text_row = lst_row_of_text(text);
    // The extra 1 is the line end that a save writes: a row of 40 bytes counts 41. remove_row()
    // must subtract the same, or the size limit of later reads drifts.
    saved_size += text_row.bytes.size() + 1;
    add_row(row, text_row, record);
    form->avrel_obj_lst->setCurrentRow(row);
    // The new row counts as already chosen, so the next click on it hands it to the receiver.
    last_row = row;
    tell_entries_changed();
    set_unsaved(true);
}

void Avrel_list::insert_comment(int row, const QString &text)
{
    // Relies on empty coordinates being refused by lst_coordinates_accepted(); the epoch then goes
    // unused.
    insert_object(row, text, QString(), QString(), QStringLiteral("2000.0"));
}

void Avrel_list::remove_row(int row)
{
    if (!may_change())
        return;
    if (row < 0 || objects_list->isEmpty() || row >= objects_list->size())
        return;
    delete objects_list->takeAt(row);
    // takeItem() passes ownership to the caller. The reference below points into the item, so its
    // size and width are read before the delete.
    QListWidgetItem *item = form->avrel_obj_lst->takeItem(row);
    const Avrel_list_row_item &removed = Avrel_list_row_item::of(item);
    saved_size -= removed.bytes().size() + 1;
    const bool was_widest = removed.text_size() >= row_delegate->widest();
    delete item;
    if (was_widest)
        recount_widest_row();
    // Follows the row that the widget made current after the removal, or 0 when the list is now
    // empty.
    last_row = current_row();
    tell_entries_changed();
    set_unsaved(true);
}

int Avrel_list::current_row()
{
    if (objects_list->isEmpty())
        return 0;
    return form->avrel_obj_lst->currentRow();
}

void Avrel_list::hand_over(const Avrel_object *entry)
{
    if (receiver)
        receiver->set_object(entry->name, entry->ra_text, entry->dec_text, entry->epoch_text);
}

void Avrel_list::avrel_list_choice(int row)
{
    if (row < 0 || objects_list->isEmpty() || row >= objects_list->size())
        return;
    const Avrel_object *entry = objects_list->at(row);
    if (entry->no_coords)
        return;
    hand_over(entry);
    if (sky_window)
        sky_window->select_object(row);
}

void Avrel_list::avrel_list_click(QListWidgetItem *item)
{
    const int row = form->avrel_obj_lst->row(item);
    if (row < 0 || row >= objects_list->size())
        return;
    const Avrel_object *entry = objects_list->at(row);
    if (!entry->no_coords) {
        // The first click only highlights; a second one on the same row
        // (or a chart pick of the same object) sends it.
        if (row == last_row)
            hand_over(entry);
        if (sky_window)
            sky_window->select_object(row);
    }
    // Set for comment rows too: clicks on row 4, comment row 5 and row 4 again hand nothing over,
    // because the last one counts as a first click.
    last_row = row;
}

// Hands the object over whatever last_row holds, unlike a single click.
void Avrel_list::avrel_list_doubleclick(QListWidgetItem *item)
{
    const int row = form->avrel_obj_lst->row(item);
    if (row < 0 || row >= objects_list->size())
        return;
    const Avrel_object *entry = objects_list->at(row);
    if (!entry->no_coords) {
        hand_over(entry);
        if (sky_window)
            sky_window->select_object(row);
    }
    last_row = row;
}

void Avrel_list::choose_from_sky(int row)
{
    if (row < 0 || row >= form->avrel_obj_lst->count())
        return;
    // Changing the current row in code does not emit itemClicked, so avrel_list_click() does not
    // run for this pick as well.
    form->avrel_obj_lst->setCurrentRow(row);
    const Avrel_object *entry = objects_list->value(row);
    if (entry && !entry->no_coords && row == last_row)
        hand_over(entry);
    last_row = row;
}

QString Avrel_list::ask_save_file_name()
{
    QFileDialog dialog(this, QString(), QString(), QString());
    dialog.setOption(QFileDialog::DontUseNativeDialog, true);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setNameFilters({QStringLiteral(".lst(*.lst)"), QCoreApplication::translate("Avrel_list", "All files(*.*)")});
    // A name typed without a suffix gets this one: "night" becomes "night.lst".
    dialog.setDefaultSuffix(QStringLiteral("lst"));
    if (!last_file.isNull())
        dialog.selectFile(last_file);
    if (dialog.exec() != QDialog::Accepted)
        return QString();
    const QStringList files = dialog.selectedFiles();
    if (files.isEmpty())
        return QString();
    return files.first();
}

void Avrel_list::save_list_file()
{
    if (!may_change() || form->avrel_obj_lst->count() == 0)
        return;
    const QString file_name = ask_save_file_name();
    // The dialog's own loop may have started a read or a save meanwhile.
    if (file_name.isNull() || !may_change())
        return;
    start_save(file_name);
}

void Avrel_list::start_save(const QString &file_name)
{
    if (!may_change() || form->avrel_obj_lst->count() == 0)
        return;
    writer = std::make_unique<Avrel_lst_writer>(file_name);
    if (!writer->open()) {
        // The result is copied out and the writer dropped before the warning box, whose own event
        // loop may start another save that sets writer anew.
        const Lst_write_result failed = writer->result();
        writer.reset();
        report_save_failure(file_name, failed);
        return;
    }
    // Must come before start_job(), which writes the first piece at once, starting from this row.
    next_saved_row = 0;
    start_job(Job::saving, file_name);
}

// Uses a writer and a counter of its own, leaving those of a running save alone. A read appends
// its rows at the end, so with 10 rows before it and 5 added so far, the first 10 are the ones
// written.
Lst_write_result Avrel_list::write_rows_to(const QString &file_name, QFileDevice::Permissions permissions) const
{
    Avrel_lst_writer out(file_name, permissions);
    if (!out.open())
        return out.result();
    const QListWidget *rows_widget = form->avrel_obj_lst;
    // A read that has not ended is left out: what it added so far is in
    // the file it reads.
    const int count = job == Job::reading ? rows_before_read : rows_widget->count();
    for (int i = 0; i < count; ++i)
        if (!out.add_line(Avrel_list_row_item::of(rows_widget->item(i)).bytes()))
            return out.result();
    return out.finish();
}

bool Avrel_list::write_list_file(const QString &file_name)
{
    if (!may_change())
        return false;
    const Lst_write_result written = write_rows_to(file_name);
    if (!written) {
        report_save_failure(file_name, written);
        return false;
    }
    // Reached only on success: a failed write leaves the last file and the unsaved mark as they
    // were.
    last_file = file_name;
    set_unsaved(false);
    return true;
}

void Avrel_list::report_save_failure(const QString &file_name, const Lst_write_result &written)
{
    const QString native_name = QDir::toNativeSeparators(file_name);
    // The name and the system's reason may hold any character.
    console_err_line(
        console_safe(QStringLiteral("Cannot save the objects list to %1: %2").arg(native_name, written.reason)));
    // Only the box gets the advice about a closed folder; the console line above keeps the
    // system's own reason.
    const QString reason = written.folder_closed
        ? QCoreApplication::translate("Avrel_list", "the folder does not allow new files; save the list elsewhere")
        : written.reason;
    // Both values go into one arg() call, so a "%2" inside a file name is not taken for a
    // placeholder.
    QMessageBox::warning(
        this, QCoreApplication::translate("Avrel_list", "Objects list not saved"),
        QCoreApplication::translate("Avrel_list", "Cannot save the objects list to %1: %2").arg(native_name, reason));
}

void Avrel_list::report_too_large(const QString &file_name, bool file_alone)
{
    const QString native_name = QDir::toNativeSeparators(file_name);
    // Whole megabytes, rounded down: 10485760 bytes are shown as 10.
    const QString limit = QString::number(list_size_limit / (1024 * 1024));
    // The macro marks the texts for translation but leaves them in English, so the same text
    // serves the console as it is and the box through translate().
    const char *const text = file_alone
        ? QT_TRANSLATE_NOOP("Avrel_list", "Cannot read the objects list %1: the file is larger than %2 MB")
        : QT_TRANSLATE_NOOP("Avrel_list", "Cannot read the objects list %1: the list would be larger than %2 MB");
    console_err_line(QString::fromLatin1(text).arg(console_safe(native_name), limit));
    QMessageBox::warning(this, QCoreApplication::translate("Avrel_list", "Objects list not read"),
                         QCoreApplication::translate("Avrel_list", text).arg(native_name, limit));
}
