// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "objects/avrel_object.h"
#include "sky/night_plan.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QLabel;
class QPushButton;
class QSaveFile;
class QShowEvent;
class QTableView;
class QTimer;
class Avrel_list;
class Avrel_night_chart;
class Avrel_night_plan_model;
class Avrel_sky;

// The night plan window: for every object of the list, when it stands
// above the telescope's horizon tonight, in a table that sorts by any
// column and a chart of the chosen object's altitude. The rows compute
// their night in slices from the event loop, once per night and again
// when the list, the horizon or the flip changes; the now columns once a
// minute. A hidden plan follows nothing and is taken again when shown.
class Avrel_night_plan : public QWidget
{
    Q_OBJECT

public:
    using Save_file_asker = std::function<QString(QWidget *, const QString &, const QString &, const QString &)>;

    Avrel_night_plan(QWidget *parent, Avrel_objects *objects_list);
    ~Avrel_night_plan() override;

    // Called once by the main window: the list window, whose rows the plan
    // follows and through which a chosen row is picked, and the sky window,
    // whose horizon profiles it uses.
    void set_windows(Avrel_list *list, Avrel_sky *sky);
    // Whether the telescope is flipped now; false unless set.
    void set_flip_source(std::function<bool()> source);
    // The sidereal time for the now columns; the clock's estimate unless set.
    void set_sidereal_source(std::function<double()> source);
    // The clock, in ms since 1970 UTC; the computer's unless set.
    void set_clock(std::function<qint64()> clock);
    void set_save_file_asker(Save_file_asker asker);
    void retranslate();

    // Takes the list, the horizon and the night afresh and starts computing.
    void recompute();
    // Whether rows are still being computed.
    bool is_computing() const;
    // The now columns again, as each minute.
    void refresh_now();
    // A click on a row of the table as shown: the entry is picked as on
    // the sky chart, so a second pick hands it to the main window.
    void choose_row(int shown_row);
    // Writes the plan as CSV, in pieces; false when it could not be begun.
    bool save_plan(const QString &file_name);
    bool is_saving() const { return save_file != nullptr; }

    const std::vector<Avrel_plan_row> &plan_rows() const { return rows; }
    const std::vector<int> &shown_order() const { return order; }
    const std::optional<Avrel_night_context> &night() const { return context; }
    int chosen_entry() const { return chosen; }

    // Rows computed in one slice before the event loop gets its turn, at
    // most this long.
    static constexpr int slice_ms = 8;

protected:
    // Takes the list again when it changed while hidden.
    void showEvent(QShowEvent *event) override;

private slots:
    void compute_slice();
    void save_slice();
    void check_horizon();
    void on_avrel_plan_save_btn_clicked();

private:
    void schedule_recompute();
    // The list's objects as rows; same_night keeps the nights computed.
    void take_rows(bool same_night);
    void sort_rows();
    void show_chosen_track();
    void show_legend();
    Avrel_horizon_lookup present_horizon(bool *reverse) const;
    void finish_save(bool written);

    Avrel_objects *objects = nullptr;
    // Guarded: whoever tidies up the top-level windows (a test) may delete
    // them before this one.
    QPointer<Avrel_list> list_window;
    QPointer<Avrel_sky> sky_window;
    std::function<bool()> flip_source;
    std::function<double()> sidereal_source;
    std::function<qint64()> clock;
    Save_file_asker save_file_asker;

    QLabel *legend = nullptr;
    Avrel_night_chart *chart = nullptr;
    QTableView *table = nullptr;
    QPushButton *save_button = nullptr;
    Avrel_night_plan_model *model = nullptr;
    QTimer *slice_timer = nullptr;
    QTimer *minute_timer = nullptr;
    QTimer *horizon_timer = nullptr;
    QTimer *list_timer = nullptr;

    std::optional<Avrel_night_context> context;
    std::vector<Avrel_plan_row> rows;
    // Row i of the table shows rows[order[i]].
    std::vector<int> order;
    int sort_column = -1;
    bool sort_ascending = true;
    // The next row whose night, then whose now columns, are computed.
    size_t night_cursor = 0;
    size_t now_cursor = 0;
    double now_sidereal = -1.0;
    qint64 now_ms = 0;
    int chosen = -1;
    // The list, horizon or flip changed while the window was hidden.
    bool stale = false;

    // A save under way: the rows as they were when it began.
    std::unique_ptr<QSaveFile> save_file;
    std::vector<Avrel_plan_row> save_rows;
    std::vector<int> save_order;
    size_t save_cursor = 0;
    QString save_name;

    friend class Avrel_night_plan_model;
};
