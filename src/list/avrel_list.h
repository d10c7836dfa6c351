// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "objects/avrel_object.h"
#include "objects/objects_list_peers.h"

#include <QFileDevice>
#include <QFrame>
#include <QString>

#include <functional>
#include <memory>

class QListWidgetItem;
class QResizeEvent;
class QTimer;
class Avrel_list_row_delegate;
class Avrel_lst_loader;
class Avrel_lst_reader;
struct Avrel_lst_row;
class Avrel_lst_writer;
class Ui_Avrel_list;
struct Lst_write_result;

// The list window: one row per entry of the shared objects list (row i
// shows entry i). Choosing a row highlights its object on the sky chart;
// choosing it again hands it to the receiver (the main window).
class Avrel_list : public QFrame, public Avrel_chart_list
{
    Q_OBJECT

public:
    // Asks the user for a file to read: parent, caption, start directory,
    // filter; a null result means cancelled.
    using Open_file_asker = std::function<QString(QWidget *, const QString &, const QString &, const QString &)>;

    // Sets the application's default locale to C, as every record does.
    Avrel_list(QWidget *parent, Avrel_objects *objects_list);
    ~Avrel_list() override;

    void set_sky_window(Avrel_list_chart *sky);
    // Called whenever entries have come or gone: once per edit, once at the
    // end of a read, and after a clear, when the records may be deleted.
    void set_entries_listener(std::function<void()> listener);
    void set_receiver(Avrel_object *record);
    void retranslate();

    // A read and a save run a piece at a time from the event loop. Every
    // edit of the list asks may_change() first and is refused meanwhile:
    // reading, clearing, inserting, removing and saving return at once and
    // change nothing. Clicks and chart picks on the rows there still work.
    bool may_change() const { return job == Job::none; }
    bool is_busy() const { return job != Job::none; }
    void clear_list();
    // Reads a chosen file's rows in pieces; each piece adds its rows and
    // entries together, so that whatever runs in between sees row i for
    // entry i. The sky chart is told of them once the whole file is in.
    void read_list_file();
    // A row outside 0 .. number of entries is ignored; coordinates that are
    // not accepted make the entry a comment "# " + name.
    void insert_object(int row, const QString &name, const QString &ra, const QString &dec, const QString &epoch);
    void insert_comment(int row, const QString &text);
    void remove_row(int row);
    // 0 for an empty list, else the list widget's current row (-1 for none).
    int current_row();
    // A pick on the sky chart, which has already highlighted the object.
    void choose_from_sky(int row) override;
    // Asks for a file name, then writes the rows in pieces; the file is
    // replaced only once all of them are written.
    void save_list_file();
    // The part of save_list_file after its dialog.
    void start_save(const QString &file_name);
    // What save_list_file does after its dialog, at once: writes every row
    // as a line, replacing the file only when all of it was written; on
    // failure reports on standard error and in a warning box, and keeps
    // last_file.
    bool write_list_file(const QString &file_name);
    // Writes the rows as a save would, through the same writer, with the
    // permissions given, and changes nothing else (not last_file, not the
    // unsaved mark); during a read, the rows from before it. For a copy
    // kept when the program is made to stop.
    Lst_write_result write_rows_to(const QString &file_name, QFileDevice::Permissions permissions = {}) const;

    // Told when a read or a save starts (true) and ends (false).
    using Busy_listener = std::function<void(bool busy)>;
    void set_busy_listener(Busy_listener listener) { busy_listener = std::move(listener); }
    // A piece of a read or a save runs about this long before the event
    // loop gets its turn; 0 makes every piece as short as it can be.
    void set_piece_ms(int ms) { piece_ms = ms; }
    // The file dialog of read_list_file; the platform's open-file dialog
    // unless replaced.
    void set_open_file_asker(Open_file_asker asker);
    // A read that would take the list's saved size past this is refused
    // (a warning says so).
    void set_list_size_limit(qint64 bytes) { list_size_limit = bytes; }
    // The last .lst file read or saved; null before the first.
    QString last_file_name() const { return last_file; }
    // The row of the last click, double click, chart pick or edit.
    int last_chosen_row() const { return last_row; }

    // -- unsaved rows and the tooltips (avrel_list_unsaved.cpp, avrel_list_tooltips.cpp) --
    enum class Drop_reason { clearing, quitting };
    // Rows added, inserted or removed, or read onto rows already there,
    // since the last read into an empty list, save or clear.
    bool has_unsaved_rows() const;
    // With unsaved rows, asks whether to save them first (Save, Discard or
    // Cancel, by default Cancel) in a box over box_parent. True when the
    // rows may go: nothing unsaved, Discard, or Save that saved them.
    bool may_drop_unsaved_rows(QWidget *box_parent, Drop_reason reason);
    // What an object row's tooltip says of where it stands now; empty for a
    // comment or while the sidereal time is unset.
    QString row_tooltip(int row) const;

protected:
    // Row tooltips are made when asked for, never for all rows at once.
    bool eventFilter(QObject *watched, QEvent *event) override;

protected slots:
    void resizeEvent(QResizeEvent *event) override;

public slots:
    void on_avrel_clr_lst_btn_clicked();
    void on_avrel_get_lst_btn_clicked();

private slots:
    void avrel_list_choice(int row);
    void avrel_list_click(QListWidgetItem *item);
    void avrel_list_doubleclick(QListWidgetItem *item);

private:
    enum class Job { none, reading, saving };
    // The chart and the listener, after entries have come or gone.
    void tell_entries_changed();
    void start_job(Job kind, const QString &file_name);
    void end_job();
    void step_job();
    void step_read();
    void step_save();
    QString ask_save_file_name();
    void add_row(int row, const Avrel_lst_row &text_row, Avrel_object *record);
    void hand_over(const Avrel_object *entry);
    void report_save_failure(const QString &file_name, const Lst_write_result &written);
    void report_too_large(const QString &file_name, bool file_alone);
    void recount_widest_row();
    void set_unsaved(bool edited);
    // "Avrel List - NAME*": the last file read or saved, '*' while unsaved.
    void update_title();

    std::unique_ptr<Ui_Avrel_list> form;
    Avrel_list_chart *sky_window = nullptr;
    std::function<void()> entries_listener;
    Avrel_object *receiver = nullptr;
    Avrel_objects *objects_list = nullptr;
    QString last_file;
    bool first_resize = true;
    int last_row = -1;
    Open_file_asker open_file_asker;
    Busy_listener busy_listener;
    Avrel_list_row_delegate *row_delegate = nullptr;
    qint64 list_size_limit;
    // What saving every row writes.
    qint64 saved_size = 0;
    bool unsaved = false;

    // The read or save under way: stepped by a zero-time timer, a piece a turn.
    Job job = Job::none;
    QTimer *job_timer = nullptr;
    QString job_file;
    std::unique_ptr<Avrel_lst_loader> loader;
    std::unique_ptr<Avrel_lst_reader> reader;
    bool read_appends = false;
    // Rows there when the running read began; a recovery copy writes these.
    int rows_before_read = 0;
    std::unique_ptr<Avrel_lst_writer> writer;
    int next_saved_row = 0;
    int piece_ms = 8;
};
