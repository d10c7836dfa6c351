// SPDX-License-Identifier: GPL-3.0-or-later
#include "avrel_night_plan.h"

#include "app/avrel_night_chart.h"
#include "list/avrel_list.h"
#include "objects/sidereal_time.h"
#include "sky/avrel_sky.h"
#include "tcs/console.h"

#include <QAbstractTableModel>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QSaveFile>
#include <QShowEvent>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// Rows between two looks at the clock in a slice.
constexpr size_t rows_per_look = 32;

// The save file is opened without text mode, so nothing translates line ends on the way out: the
// header and each row must carry the platform's own.
QByteArray platform_line_end()
{
#ifdef Q_OS_WIN
    return QByteArrayLiteral("\r\n");
#else
    return QByteArrayLiteral("\n");
#endif
}

} // namespace

// The table's rows as the plan window holds them, in its shown order.
class Avrel_night_plan_model : public QAbstractTableModel
{
public:
    // The plan is both the Qt parent and the only store of data: the model keeps no copy and reads
    // the plan's rows and order as a friend class.
    explicit Avrel_night_plan_model(Avrel_night_plan *owner) : QAbstractTableModel(owner), plan(owner) { }

    int rowCount(const QModelIndex &parent = QModelIndex()) const override
    {
        // In a flat table a cell has no children, so a valid parent gets 0.
        return parent.isValid() ? 0 : static_cast<int>(plan->order.size());
    }

    int columnCount(const QModelIndex &parent = QModelIndex()) const override
    {
        return parent.isValid() ? 0 : plan_column_count;
    }

    QVariant data(const QModelIndex &index, int role) const override
    {
        if (!index.isValid() || index.row() >= rowCount())
            return QVariant();
        // A shown row goes through the order first: with an order of {2, 0, 1}, shown row 0 is
        // rows[2].
        const Avrel_plan_row &row = plan->rows[static_cast<size_t>(plan->order[static_cast<size_t>(index.row())])];
        const auto column = static_cast<Plan_column>(index.column());
        if (role == Qt::DisplayRole)
            return plan_cell_text(row, column);
        if (role == Qt::ToolTipRole) {
            const QString tip = plan_cell_tooltip(row, column);
            // An invalid variant makes the view show no tooltip at all.
            return tip.isEmpty() ? QVariant() : QVariant(tip);
        }
        if (role == Qt::TextAlignmentRole && column != Plan_column::name)
            return int(Qt::AlignRight | Qt::AlignVCenter);
        return QVariant();
    }

    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
            return QVariant();
        return plan_header_texts().value(section);
    }

    // The view calls this for a header click. The column and direction are kept in the plan, so
    // that compute_slice can sort again once new values are in.
    void sort(int column, Qt::SortOrder sort_order) override
    {
        plan->sort_column = column;
        plan->sort_ascending = sort_order == Qt::AscendingOrder;
        plan->sort_rows();
    }

    // A reset makes the view forget its indexes and selection, which is needed when the number of
    // rows may have changed.
    void reset_rows()
    {
        beginResetModel();
        endResetModel();
    }

    void rows_changed()
    {
        // With no rows the last index would be row -1, which is not a valid corner for the changed
        // range.
        if (rowCount() > 0)
            emit dataChanged(index(0, 0), index(rowCount() - 1, plan_column_count - 1));
    }

    void texts_changed()
    {
        emit headerDataChanged(Qt::Horizontal, 0, plan_column_count - 1);
        rows_changed();
    }

    // Persistent indexes keep their row numbers across this pair of signals, so sort_rows itself
    // puts the selection back on the chosen entry.
    void begin_order_change() { emit layoutAboutToBeChanged(); }
    void end_order_change() { emit layoutChanged(); }

private:
    Avrel_night_plan *plan;
};

// Builds the widgets and timers but computes nothing: the context stays empty, which makes the
// first showEvent start a recompute.
Avrel_night_plan::Avrel_night_plan(QWidget *parent, Avrel_objects *objects_list)
    : QWidget(parent), objects(objects_list), clock([] { return QDateTime::currentMSecsSinceEpoch(); })
{
    setObjectName(QStringLiteral("Avrel_night_plan"));
    resize(1480, 720);

    chart = new Avrel_night_chart(this);
    chart->setObjectName(QStringLiteral("avrel_plan_chart"));
    legend = new QLabel(this);
    legend->setObjectName(QStringLiteral("avrel_plan_legend_lab"));
    legend->setWordWrap(true);
    legend->setTextFormat(Qt::PlainText);

    model = new Avrel_night_plan_model(this);
    table = new QTableView(this);
    table->setObjectName(QStringLiteral("avrel_plan_tbl"));
    table->setModel(model);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setSelectionMode(QAbstractItemView::SingleSelection);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setWordWrap(false);
    // Fixed heights and widths: sizing 10^5 rows to their contents would
    // measure each.
    table->verticalHeader()->hide();
    table->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // The row height comes from the font plus 6 pixels, so it follows the font in use.
    table->verticalHeader()->setDefaultSectionSize(table->fontMetrics().height() + 6);
    table->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    const int digit = table->fontMetrics().horizontalAdvance(QLatin1Char('0'));
    // Widths in digits, one for each column in Plan_column order: with a digit 8 pixels wide, the
    // first column gets 11 * 8 = 88 pixels. A new column needs its number here, or its width would
    // be 0.
    const int widths[plan_column_count] = {11, 11, 11, 9, 7, 15, 13, 8, 13, 9, 14, 11};
    for (int column = 0; column < plan_column_count; ++column)
        table->setColumnWidth(column, widths[column] * digit);
    // List order until a header is clicked.
    table->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
    // Turning sorting on sorts at once by the header's indicator, so the model must be set and the
    // indicator cleared before this line.
    table->setSortingEnabled(true);
    connect(table, &QTableView::clicked, this, [this](const QModelIndex &index) { choose_row(index.row()); });
    // A double click arrives as clicked and then doubleClicked. Both lead to choose_row, so it
    // counts as two picks of the same entry.
    connect(table, &QTableView::doubleClicked, this, [this](const QModelIndex &index) { choose_row(index.row()); });

    save_button = new QPushButton(this);
    save_button->setObjectName(QStringLiteral("avrel_plan_save_btn"));

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(legend, 1);
    buttons->addWidget(save_button);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(chart, 2);
    layout->addLayout(buttons);
    layout->addWidget(table, 3);

    // A single shot of 0 ms fires when the event loop comes round again. compute_slice starts it
    // anew while rows are left, so input and repaints get their turn between slices.
    slice_timer = new QTimer(this);
    slice_timer->setSingleShot(true);
    slice_timer->setInterval(0);
    connect(slice_timer, &QTimer::timeout, this, &Avrel_night_plan::compute_slice);
    // Starting a running timer only restarts it, so several changes in one turn of the event loop
    // end in a single recompute.
    list_timer = new QTimer(this);
    list_timer->setSingleShot(true);
    list_timer->setInterval(0);
    connect(list_timer, &QTimer::timeout, this, &Avrel_night_plan::recompute);
    minute_timer = new QTimer(this);
    minute_timer->setInterval(60 * 1000);
    connect(minute_timer, &QTimer::timeout, this, [this] {
        if (isVisible())
            refresh_now();
    });
    minute_timer->start();
    // Neither the sky window nor the state polling says when a profile
    // arrives or the flip changes; a look every two seconds costs a sort
    // of 360 points.
    horizon_timer = new QTimer(this);
    horizon_timer->setInterval(2000);
    connect(horizon_timer, &QTimer::timeout, this, &Avrel_night_plan::check_horizon);
    horizon_timer->start();

    save_file_asker = [](QWidget *window, const QString &caption, const QString &folder, const QString &filter) {
        return QFileDialog::getSaveFileName(window, caption, folder, filter);
    };

    // This writes to the button, the legend and the model, so it must follow their creation.
    retranslate();
    // Connects on_avrel_plan_save_btn_clicked through the button's object name. The name set above
    // and the slot's name must change together.
    QMetaObject::connectSlotsByName(this);
}

// Defined here because the header only declares QSaveFile, and unique_ptr needs the full type to
// delete it. A save still under way is dropped uncommitted, which leaves an earlier file of that
// name as it was.
Avrel_night_plan::~Avrel_night_plan() = default;

void Avrel_night_plan::set_windows(Avrel_list *list, Avrel_sky *sky)
{
    list_window = list;
    sky_window = sky;
    // Told once per edit and once at a read's end, not for each row.
    if (list) {
        // The listener is held by the list window, which may outlast this plan. The guarded
        // pointer turns null when the plan is deleted, and the call then does nothing.
        const QPointer<Avrel_night_plan> self(this);
        list->set_entries_listener([self] {
            if (self)
                self->schedule_recompute();
        });
    }
}

void Avrel_night_plan::set_flip_source(std::function<bool()> source)
{
    flip_source = std::move(source);
}

void Avrel_night_plan::set_sidereal_source(std::function<double()> source)
{
    sidereal_source = std::move(source);
}

void Avrel_night_plan::set_clock(std::function<qint64()> source)
{
    clock = std::move(source);
}

void Avrel_night_plan::set_save_file_asker(Save_file_asker asker)
{
    save_file_asker = std::move(asker);
}

void Avrel_night_plan::retranslate()
{
    setWindowTitle(tr("Night plan"));
    save_button->setText(tr("Save plan…"));
    save_button->setToolTip(tr("Save the plan as a CSV file"));
    show_legend();
    model->texts_changed();
}

void Avrel_night_plan::schedule_recompute()
{
    // The entries may be deleted right after this signal: no slice may
    // run on the rows taken from them until they are taken again.
    slice_timer->stop();
    // The rows themselves are left in place, because take_rows may carry their finished nights
    // over.
    night_cursor = now_cursor = 0;
    // A hidden plan costs nothing: it is taken again when shown.
    if (isVisible())
        list_timer->start();
    else
        stale = true;
}

void Avrel_night_plan::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Without a context, either nothing was computed yet or the last look found no night, so each
    // showing tries again.
    if (stale || !context) {
        stale = false;
        list_timer->start();
        return;
    }
    // This may schedule a recompute, which brings the now columns up to date as well. The check of
    // list_timer below avoids doing that work twice.
    check_horizon();
    if (!list_timer->isActive())
        refresh_now();
}

Avrel_horizon_lookup Avrel_night_plan::present_horizon(bool *reverse) const
{
    *reverse = false;
    if (!sky_window)
        return Avrel_horizon_lookup();
    const bool flipped = flip_source && flip_source();
    *reverse = present_horizon_is_reverse(sky_window->horizon_count(false), flipped);
    // The sky window's argument is true for the direct profile and false for the reverse one,
    // hence the negation here and the false in the count above.
    return Avrel_horizon_lookup(sky_window->horizon_points(!*reverse), sky_window->horizon_count(!*reverse));
}

// Reads the clock once, finds the night, renews the context only if something in it changed,
// rebuilds the rows and leaves the computing to compute_slice. Timers still pending are stopped,
// since this run covers their work.
void Avrel_night_plan::recompute()
{
    stale = false;
    list_timer->stop();
    slice_timer->stop();
    now_ms = clock();
    now_sidereal = sidereal_source ? sidereal_source() : clock_sidereal_estimate_ms(now_ms);
    const std::optional<Avrel_night> night = night_at(now_ms);
    bool same_night = false;
    if (night) {
        bool reverse = false;
        const Avrel_horizon_lookup horizon = present_horizon(&reverse);
        // Finished nights stay valid only if the night, the horizon and the side all match. When
        // there is no night, the flag stays false and the old rows are dropped.
        same_night = context && context->night == *night && context->horizon == horizon
            && context->reverse_side == reverse;
        if (!same_night)
            context = night_context(*night, horizon, reverse);
    } else {
        context.reset();
    }
    take_rows(same_night);
    // The chart is handed a pointer into this object, so it must get null after a reset, before
    // the event loop can repaint it.
    chart->set_context(context ? &*context : nullptr);
    chart->set_now(now_ms);
    // Must follow take_rows, which clears a choice that no longer has a row to stand for.
    show_chosen_track();
    show_legend();
    night_cursor = now_cursor = 0;
    // Without a night the rows are still listed, but nothing is computed for them.
    if (context && !rows.empty())
        slice_timer->start();
}

// Fills rows from the list's entries that have coordinates, in list order, and moves over finished
// nights from the old rows where the coordinates are equal.
void Avrel_night_plan::take_rows(bool same_night)
{
    // A row's night depends on its coordinates alone: in the same night,
    // against the same horizon, a row that was there keeps it. Entries
    // inserted or removed leave the others in order, so the old rows are
    // walked alongside, a few ahead at most.
    constexpr size_t look_ahead = 8;
    std::vector<Avrel_plan_row> previous;
    if (same_night)
        previous.swap(rows);
    size_t next_previous = 0;
    rows.clear();
    rows.reserve(static_cast<size_t>(objects->size()));
    for (int i = 0; i < objects->size(); ++i) {
        const Avrel_object *entry = objects->at(i);
        if (entry->no_coords)
            continue;
        Avrel_plan_row row;
        // Entries without coordinates get no row, so row and entry numbers drift apart: if entry 1
        // has none, rows 0 and 1 stand for entries 0 and 2.
        row.entry = i;
        row.name = entry->name;
        row.ra_text = entry->ra_text;
        row.dec_text = entry->dec_text;
        row.ra = entry->ra;
        row.dec = entry->dec;
        // Take old rows A B C D with B removed: A matches old 0, C passes over B and matches old
        // 2, D matches old 3. An inserted row finds no match and leaves next_previous alone, so
        // the next one still does. Up to seven old rows can be passed over; after a longer gap the
        // nights are computed again.
        for (size_t j = next_previous; j < previous.size() && j < next_previous + look_ahead; ++j) {
            Avrel_plan_row &old = previous[j];
            if (old.night_known && old.ra == row.ra && old.dec == row.dec) {
                row.night = std::move(old.night);
                row.night_known = true;
                next_previous = j + 1;
                break;
            }
        }
        rows.push_back(std::move(row));
    }
    // List order holds while the values are computed; the last slice applies the chosen sort.
    order.resize(rows.size());
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = static_cast<int>(i);
    // The choice is an entry number in the list, not a row number, so it is checked against the
    // list.
    if (chosen >= objects->size() || (chosen >= 0 && objects->at(chosen)->no_coords))
        chosen = -1;
    // rowCount reads the order, so the view may hear of the reset only after rows and order have
    // their new sizes.
    model->reset_rows();
}

// Each unfinished slice starts its timer again, so when both timers rest no work is queued. A
// hidden plan marked stale does not count by that mark alone.
bool Avrel_night_plan::is_computing() const
{
    return slice_timer->isActive() || list_timer->isActive();
}

// Works through two passes, nights and then now columns, and keeps its place in the two cursors
// between calls.
void Avrel_night_plan::compute_slice()
{
    if (!context)
        return;
    QElapsedTimer elapsed;
    elapsed.start();
    const size_t count = rows.size();
    // The nights first, then the now columns of every row.
    while (night_cursor < count || now_cursor < count) {
        // The clock is read after each batch, not each row, so a slice gets at least one batch
        // done and may overrun slice_ms by part of one. With 100 rows the two passes take 200
        // steps, or seven batches.
        for (size_t look = 0; look < rows_per_look && (night_cursor < count || now_cursor < count); ++look) {
            if (night_cursor < count) {
                Avrel_plan_row &row = rows[night_cursor++];
                // Nights kept by take_rows are passed over here, so a small edit of a long list
                // costs little.
                if (!row.night_known) {
                    row.night = night_row(row.ra, row.dec, *context);
                    row.night_known = true;
                }
            } else {
                Avrel_plan_row &row = rows[now_cursor++];
                // The now columns are worked out from the row's night as well, which is why the
                // night pass must be complete first.
                row.now = now_row(row.ra, row.dec, row.night, *context, now_sidereal, now_ms);
                row.now_known = true;
            }
        }
        if (elapsed.elapsed() >= slice_ms)
            break;
    }
    if (night_cursor < count || now_cursor < count) {
        slice_timer->start();
        // The view repaints only the rows in sight.
        model->rows_changed();
        return;
    }
    // Sorting waits for the last slice: with values still missing, rows would jump about as they
    // came in.
    if (sort_column >= 0)
        sort_rows();
    model->rows_changed();
}

void Avrel_night_plan::refresh_now()
{
    const qint64 at = clock();
    // From sunrise on, the context describes a night that is over, so everything is taken again.
    // With no context, each call looks for a night anew.
    if (!context || at >= context->night.sunrise) {
        recompute();
        return;
    }
    now_ms = at;
    now_sidereal = sidereal_source ? sidereal_source() : clock_sidereal_estimate_ms(now_ms);
    chart->set_now(now_ms);
    // Rows whose night is still to come get their now columns after it.
    now_cursor = 0;
    // If the nights are finished, the slices run only the second pass, and the last of them sorts
    // again, as the now values may have changed the order.
    if (!rows.empty())
        slice_timer->start();
}

void Avrel_night_plan::check_horizon()
{
    // A waiting recompute will read the horizon itself, and a hidden plan makes this check when it
    // is shown.
    if (!context || list_timer->isActive() || !isVisible())
        return;
    bool reverse = false;
    const Avrel_horizon_lookup horizon = present_horizon(&reverse);
    if (horizon != context->horizon || reverse != context->reverse_side)
        schedule_recompute();
}

void Avrel_night_plan::sort_rows()
{
    model->begin_order_change();
    // Column -1, the state before a header is clicked, gives back the list's own order.
    if (sort_column < 0 || sort_column >= plan_column_count) {
        for (size_t i = 0; i < order.size(); ++i)
            order[i] = static_cast<int>(i);
    } else {
        order = plan_sort_order(rows, static_cast<Plan_column>(sort_column), sort_ascending);
    }
    model->end_order_change();
    // The chosen row stays chosen where the sort put it.
    for (size_t i = 0; chosen >= 0 && i < order.size(); ++i) {
        if (rows[static_cast<size_t>(order[i])].entry == chosen) {
            // This moves the selection without a clicked signal, so choose_row does not run and a
            // sort does not count as a pick.
            table->selectionModel()->setCurrentIndex(model->index(static_cast<int>(i), 0),
                                                     QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
            break;
        }
    }
}

void Avrel_night_plan::choose_row(int shown_row)
{
    if (shown_row < 0 || shown_row >= static_cast<int>(order.size()))
        return;
    // Two steps lead to the entry: with an order of {2, 0, 1} and rows for entries 0, 2 and 3,
    // shown row 0 is rows[2], which is entry 3.
    const int entry = rows[static_cast<size_t>(order[static_cast<size_t>(shown_row)])].entry;
    // The list may have become shorter since the rows were taken, while the recompute is still
    // waiting.
    if (entry >= objects->size())
        return;
    chosen = entry;
    const QModelIndex shown = model->index(shown_row, 0);
    // After a mouse click the view is already on this row; only a call from code needs to move it.
    if (table->currentIndex().row() != shown_row)
        table->selectionModel()->setCurrentIndex(shown,
                                                 QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    show_chosen_track();
    // As a pick on the sky chart: the chart highlights the entry, and the
    // list window selects it and, picked twice, hands it to the main window.
    if (sky_window)
        sky_window->select_object(entry);
    if (list_window)
        list_window->choose_from_sky(entry);
}

void Avrel_night_plan::show_chosen_track()
{
    if (!context || chosen < 0 || chosen >= objects->size() || objects->at(chosen)->no_coords) {
        chart->clear_track();
        return;
    }
    const Avrel_object *entry = objects->at(chosen);
    // The track comes from the entry's own coordinates, not from its row, so it can be drawn
    // before the slices reach that row.
    chart->set_track(altitude_track(entry->ra, entry->dec, *context), plan_shown_name(entry->name));
}

void Avrel_night_plan::show_legend()
{
    if (!context) {
        legend->setText(tr("The Sun neither sets nor rises within a day."));
        return;
    }
    QStringList parts;
    // The fraction is rounded to a whole percent: 0.437 gives 44.
    parts << tr("Moon: %1 % illuminated (thin curve).").arg(std::lround(context->moon_fraction * 100.0));
    if (context->horizon == Avrel_horizon_lookup())
        parts << tr("No horizon profile read: the mathematical horizon (Z = 90°).");
    else if (context->reverse_side)
        parts << tr("Horizon: the reverse profile, the side in force now, for the whole night.");
    else
        parts << tr("Horizon: the direct profile, the side in force now, for the whole night.");
    parts << tr("Dashed: the horizon's altitude at the chosen object's azimuth.");
    parts << tr("Times in UTC+3 (UTC in the tooltips).");
    legend->setText(parts.join(QLatin1Char(' ')));
}

void Avrel_night_plan::on_avrel_plan_save_btn_clicked()
{
    const QString file_name = save_file_asker(this, tr("Save plan"), QDir::homePath(),
                                              tr("CSV files (*.csv);;All files(*.*)"));
    // A cancelled dialog returns an empty name, and nothing is saved.
    if (!file_name.isEmpty())
        save_plan(file_name);
}

// Opens the file and writes the header at once, then leaves the rows to save_slice. True means the
// save has begun; a later failure is reported by finish_save.
bool Avrel_night_plan::save_plan(const QString &file_name)
{
    // The snapshot, cursor and name serve one save at a time, so a second request is refused until
    // finish_save has cleared the first.
    if (save_file)
        return false;
    save_name = file_name;
    // QSaveFile writes to a temporary file and puts it in place on commit, so a failed save leaves
    // an existing plan untouched.
    save_file = std::make_unique<QSaveFile>(file_name);
    if (!save_file->open(QIODevice::WriteOnly)) {
        finish_save(false);
        return false;
    }
    const QByteArray header = plan_csv_header(platform_line_end());
    if (save_file->write(header) != header.size()) {
        finish_save(false);
        return false;
    }
    // The rows as they are now: a recompute meanwhile does not mix nights.
    save_rows = rows;
    // The file lists the rows in the order the table shows at this moment.
    save_order = order;
    save_cursor = 0;
    // With this object as context, the call is dropped if the window is deleted first.
    QTimer::singleShot(0, this, &Avrel_night_plan::save_slice);
    return true;
}

void Avrel_night_plan::save_slice()
{
    if (!save_file)
        return;
    QElapsedTimer elapsed;
    elapsed.start();
    const QByteArray line_end = platform_line_end();
    QByteArray bytes;
    while (save_cursor < save_order.size() && elapsed.elapsed() < slice_ms) {
        for (size_t look = 0; look < rows_per_look && save_cursor < save_order.size(); ++look)
            bytes += plan_csv_row(save_rows[static_cast<size_t>(save_order[save_cursor++])], line_end);
    }
    // A short write counts as failure too. With no rows, 0 bytes are written, which equals the
    // size, and the file is committed with its header alone.
    if (save_file->write(bytes) != bytes.size()) {
        finish_save(false);
        return;
    }
    if (save_cursor < save_order.size()) {
        QTimer::singleShot(0, this, &Avrel_night_plan::save_slice);
        return;
    }
    // The commit can still fail, and its result decides whether finish_save reports an error.
    finish_save(save_file->commit());
}

void Avrel_night_plan::finish_save(bool written)
{
    // The reason must be read before the reset below destroys the file object.
    const QString reason = save_file ? save_file->errorString() : QString();
    // Without a commit this discards the temporary file. It also makes is_saving false before the
    // message box runs its own event loop.
    save_file.reset();
    save_rows.clear();
    save_order.clear();
    if (written)
        return;
    const QString native_name = QDir::toNativeSeparators(save_name);
    // The name and the system's reason may hold any character.
    console_err_line(console_safe(QStringLiteral("Cannot save the night plan to %1: %2").arg(native_name, reason)));
    // Giving both values to one arg() call fills the places in a single pass, so a %1 or %2 inside
    // the file name is left as it is.
    QMessageBox box(QMessageBox::Warning, tr("Night plan"),
                    tr("Cannot save the night plan to %1:\n%2").arg(native_name, reason), QMessageBox::Ok, this);
    // With automatic detection, a file name that looks like markup could be shown as rich text.
    box.setTextFormat(Qt::PlainText);
    box.exec();
}
