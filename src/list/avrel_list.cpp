// SPDX-License-Identifier: GPL-3.0-or-later
#include "avrel_list.h"

#include "tcs/console.h"
#include "list/avrel_list_form.h"
#include "list/list_row_delegate.h"
#include "list/lst_format.h"
#include "list/lst_writer.h"
#include "sky/avrel_sky.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileDialog>
#include <QGroupBox>
#include <QListWidget>
#include <QLocale>
#include <QMessageBox>
#include <QPointer>
#include <QResizeEvent>

Avrel_list::Avrel_list(QWidget *parent, Avrel_objects *objects)
    : QFrame(parent, Qt::WindowFlags()), form(new Ui_Avrel_list), list_size_limit(lst_list_size_limit)
{
    form->setupUi(this);
    last_file = QString();
    QLocale::setDefault(QLocale(QLocale::C, QLocale::AnyCountry));
    connect(form->avrel_obj_lst, &QListWidget::itemClicked, this, &Avrel_list::avrel_list_click);
    connect(form->avrel_obj_lst, &QListWidget::itemDoubleClicked, this,
            &Avrel_list::avrel_list_doubleclick);
    objects_list = objects;
    last_row = -1;
    first_resize = true;
    row_delegate = new Avrel_list_row_delegate(this);
    form->avrel_obj_lst->setItemDelegate(row_delegate);
    open_file_asker = [](QWidget *parent_widget, const QString &caption, const QString &dir,
                         const QString &filter) {
        return QFileDialog::getOpenFileName(parent_widget, caption, dir, filter);
    };
    form->avrel_obj_lst->viewport()->installEventFilter(this);
}

Avrel_list::~Avrel_list() = default;

void Avrel_list::set_sky_window(Avrel_sky *sky)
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
    const int dw = event->size().width() - event->oldSize().width();
    const int dh = event->size().height() - event->oldSize().height();
    QListWidget *rows = form->avrel_obj_lst;
    rows->resize(rows->width() + dw, rows->height() + dh);
    QGroupBox *box = form->avrel_btn_box;
    box->resize(box->width() + dw, box->height());
}

void Avrel_list::on_avrel_clr_lst_btn_clicked()
{
    if (may_drop_unsaved_rows(this, Drop_reason::clearing))
        clear_list();
}

void Avrel_list::on_avrel_get_lst_btn_clicked()
{
    read_list_file();
}

void Avrel_list::recount_widest_row()
{
    int widest = 0;
    for (int i = 0; i < form->avrel_obj_lst->count(); ++i)
        widest = qMax(widest, int(form->avrel_obj_lst->item(i)->text().size()));
    row_delegate->set_widest(widest);
}

void Avrel_list::clear_list()
{
    if (reading)
        return;
    form->avrel_obj_lst->clear();
    row_bytes.clear();
    row_delegate->set_widest(0);
    while (!objects_list->isEmpty())
        delete objects_list->takeLast();
    if (sky_window)
        sky_window->select_object(-1);
    set_unsaved(false);
}

namespace {

// A piece of a read runs about this long before the event loop gets its turn.
constexpr qint64 read_slice_ms = 15;
// Lines between two looks at the clock, and at most in a piece, so that
// even a fast read of a long list leaves the event loop its turns.
constexpr int lines_per_look = 256;
constexpr int lines_per_slice = 64 * lines_per_look;
// What the event loop gets between two pieces at most, unless one event
// takes longer.
constexpr int events_ms = 5;

} // namespace

void Avrel_list::read_list_file()
{
    if (reading)
        return;
    const QString start_dir = last_file.isNull() ? QDir::currentPath() : QString();
    const QString caption = QCoreApplication::translate("Avrel_list", "Choose objects list file");
    const QString filter = QLatin1String(".lst(*.lst);;")
                           + QCoreApplication::translate("Avrel_list", "All files(*.*)");
    const QString file_name = open_file_asker ? open_file_asker(this, caption, start_dir, filter)
                                              : QString();
    // The dialog's own loop may have started another read meanwhile.
    if (file_name.isNull() || reading)
        return;
    QByteArray bytes;
    const Lst_read read = read_lst_bytes(file_name, &bytes, list_size_limit);
    if (read == Lst_read::too_large)
        report_too_large(file_name, true);
    if (read != Lst_read::done)
        return;

    // The rows and records are gathered aside: the list stays as it is, row
    // i for entry i, for everything that runs between the pieces.
    Lst_reader reader(bytes, true);
    bytes.clear();
    reading = true;
    const QPointer<Avrel_list> alive(this);
    QElapsedTimer slice;
    for (;;) {
        slice.start();
        bool more = true;
        for (int lines = lines_per_look;
             (more = reader.read_more(lines_per_look)) && lines < lines_per_slice
             && slice.elapsed() < read_slice_ms;
             lines += lines_per_look) {
        }
        // Until nothing is pending, or for a few milliseconds at most: one
        // pass of the loop may leave a timer that is due for the next. The
        // last piece is followed by a turn too, so that it and the rows'
        // addition make no single stall.
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents, events_ms);
        // The reader deletes its records when the window went meanwhile.
        if (!alive)
            return;
        if (!more)
            break;
    }
    reading = false;

    Lst_lines lines = reader.take_lines();
    const int first_new = objects_list->size();
    if (row_bytes.saved_size() + lines.saved_size > list_size_limit) {
        report_too_large(file_name, false);
        return;
    }
    // Rows read onto others make a list that no file holds.
    const bool appended = first_new > 0;

    row_delegate->set_widest(qMax(row_delegate->widest(), lines.longest));
    row_bytes.append(lines.texts.size(), lines.own_bytes, lines.saved_size);
    *objects_list += reader.take_records();
    // One call for all rows: adding them one by one costs a model update each.
    form->avrel_obj_lst->addItems(lines.texts);

    if (sky_window)
        sky_window->list_changed();
    last_file = file_name;
    set_unsaved(appended);
}

void Avrel_list::insert_object(int row, const QString &name, const QString &ra,
                               const QString &dec, const QString &epoch)
{
    if (reading)
        return;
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
    objects_list->insert(row, record);
    row_bytes.insert_text(row, text);
    row_delegate->row_added(text);
    form->avrel_obj_lst->insertItem(row, text);
    form->avrel_obj_lst->setCurrentRow(row);
    last_row = row;
    if (sky_window)
        sky_window->list_changed();
    set_unsaved(true);
}

void Avrel_list::insert_comment(int row, const QString &text)
{
    insert_object(row, text, QString(), QString(), QStringLiteral("2000.0"));
}

void Avrel_list::remove_row(int row)
{
    if (reading)
        return;
    if (row < 0 || objects_list->isEmpty() || row >= objects_list->size())
        return;
    delete objects_list->takeAt(row);
    QListWidgetItem *item = form->avrel_obj_lst->takeItem(row);
    row_bytes.remove(row, item->text());
    const bool was_widest = item->text().size() >= row_delegate->widest();
    delete item;
    if (was_widest)
        recount_widest_row();
    last_row = current_row();
    if (sky_window)
        sky_window->list_changed();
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
    last_row = row;
}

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
    form->avrel_obj_lst->setCurrentRow(row);
    const Avrel_object *entry = objects_list->value(row);
    if (entry && !entry->no_coords && row == last_row)
        hand_over(entry);
    last_row = row;
}

void Avrel_list::save_list_file()
{
    if (reading)
        return;
    QListWidget *rows_widget = form->avrel_obj_lst;
    if (rows_widget->count() == 0)
        return;

    QFileDialog dialog(this, QString(), QString(), QString());
    dialog.setOption(QFileDialog::DontUseNativeDialog, true);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setNameFilters({QStringLiteral(".lst(*.lst)"),
                           QCoreApplication::translate("Avrel_list", "All files(*.*)")});
    dialog.setDefaultSuffix(QStringLiteral("lst"));
    if (!last_file.isNull())
        dialog.selectFile(last_file);
    if (dialog.exec() != QDialog::Accepted)
        return;
    const QStringList files = dialog.selectedFiles();
    if (files.isEmpty())
        return;
    const QString file_name = files.first();
    if (file_name.isNull())
        return;

    write_list_file(file_name);
}

bool Avrel_list::write_list_file(const QString &file_name)
{
    if (reading)
        return false;
    const Lst_write_result written = write_rows_copy(file_name, {});
    if (!written) {
        report_save_failure(file_name, written);
        return false;
    }
    last_file = file_name;
    set_unsaved(false);
    return true;
}

void Avrel_list::report_save_failure(const QString &file_name, const Lst_write_result &written)
{
    const QString native_name = QDir::toNativeSeparators(file_name);
    console_err_line(QStringLiteral("Cannot save the objects list to %1: %2").arg(native_name, written.reason));
    const QString reason =
        written.folder_closed
            ? QCoreApplication::translate("Avrel_list",
                                          "the folder does not allow new files; save the list elsewhere")
            : written.reason;
    QMessageBox::warning(
        this, QCoreApplication::translate("Avrel_list", "Objects list not saved"),
        QCoreApplication::translate("Avrel_list", "Cannot save the objects list to %1: %2")
            .arg(native_name, reason));
}

void Avrel_list::report_too_large(const QString &file_name, bool file_alone)
{
    const QString native_name = QDir::toNativeSeparators(file_name);
    const QString limit = QString::number(list_size_limit / (1024 * 1024));
    const char *const text =
        file_alone ? QT_TRANSLATE_NOOP("Avrel_list",
                                       "Cannot read the objects list %1: the file is larger than %2 MB")
                   : QT_TRANSLATE_NOOP("Avrel_list",
                                       "Cannot read the objects list %1: the list would be larger than %2 MB");
    console_err_line(QString::fromLatin1(text).arg(native_name, limit));
    QMessageBox::warning(this, QCoreApplication::translate("Avrel_list", "Objects list not read"),
                         QCoreApplication::translate("Avrel_list", text).arg(native_name, limit));
}
