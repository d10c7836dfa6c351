// SPDX-License-Identifier: GPL-3.0-or-later
#include "rehearsal_report.h"

#include <QJsonArray>

#include <algorithm>

namespace {

// Works out the figures of a rehearsal from raw samples and renders a filled report as JSON or
// Markdown. Poll gaps and text matches are computed by free functions that know nothing of the
// report. Both renderers only read the report's fields: the JSON keeps raw numbers, while the
// Markdown rounds them and adds a summary by fault kind, worked out anew from the fault list. The
// test here is strict, so a gap that merely touches the edge of an excluded span still counts.
bool overlaps(double from, double to, const QList<Avrel_time_span> &excluded)
{
    return std::any_of(excluded.begin(), excluded.end(),
                       [from, to](const Avrel_time_span &span) { return from < span.to && span.from < to; });
}

// Fixed notation keeps large values free of exponents, and QString::number uses a decimal point
// whatever the locale: 12.34 with one decimal gives "12.3".
QString figure(double value, int decimals)
{
    return QString::number(value, 'f', decimals);
}

} // namespace

// Walks the request times and measures each gap from the latest time seen so far. With polling
// from 0 to 50, requests at 5, 10, 40 and 45 and an excluded span of 12 to 38, the gap from 10 to
// 40 is dropped and the result is 5. Times should come in ascending order: an earlier one arriving
// late does not split a gap already measured.
double longest_poll_gap(const QVector<double> &requests, double polling_start, double night_end,
                        const QList<Avrel_time_span> &excluded)
{
    double longest = 0.0;
    double previous = polling_start;
    auto judge = [&](double next) {
        // A gap that overlaps an excluded span is dropped whole, not shortened by the overlap.
        if (next > previous && !overlaps(previous, next, excluded))
            longest = std::max(longest, next - previous);
        // Moves on even after a dropped gap, so the next one starts at the latest request; max
        // keeps it from going backwards.
        previous = std::max(previous, next);
    };
    for (double request : requests) {
        // Requests outside the window are skipped, as they would stretch a gap past the night's
        // bounds.
        if (request < polling_start || request > night_end)
            continue;
        judge(request);
    }
    // Closes the stretch after the last request. Without it, polling that stopped midway would go
    // unnoticed; with no requests at all, the whole window is one gap.
    judge(night_end);
    return longest;
}

int count_occurrences(const QByteArray &haystack, const QByteArray &needle)
{
    // An empty needle matches everywhere and would never advance the search, so the loop would not
    // end. A one-byte needle yields 0 too, even where it occurs.
    if (needle.size() < 2)
        return 0;
    int count = 0;
    // Resumes after the whole match, so matches don't overlap: "aa" is found twice in "aaaa", not
    // three times.
    for (int at = haystack.indexOf(needle); at >= 0; at = haystack.indexOf(needle, at + needle.size()))
        ++count;
    return count;
}

// Groups faults by their exact text, in order of first appearance, and keeps the first one's
// memory change apart from the sum of the rest. Three faults of one kind that add 6, 1 and 2 MB
// give a count of 3, first 6 and later 3.
QList<Avrel_fault_memory> memory_by_fault_kind(const QList<Avrel_rehearsal_report::Fault> &faults)
{
    QList<Avrel_fault_memory> kinds;
    for (const Avrel_rehearsal_report::Fault &fault : faults) {
        const auto same = [&fault](const Avrel_fault_memory &kind) { return kind.kind == fault.what; };
        auto found = std::find_if(kinds.begin(), kinds.end(), same);
        // Negative when memory shrank over the fault, so in the later sums growth and shrinkage
        // can cancel out.
        const double anon = fault.anon_after_mb - fault.anon_before_mb;
        const double file = fault.file_after_mb - fault.file_before_mb;
        if (found == kinds.end()) {
            Avrel_fault_memory kind;
            kind.kind = fault.what;
            kind.count = 1;
            kind.first_anon_mb = anon;
            kind.first_file_mb = file;
            kinds.append(kind);
            // The first fault must not reach the later sums, and found is still the end iterator
            // here, which must not be dereferenced.
            continue;
        }
        ++found->count;
        found->later_anon_mb += anon;
        found->later_file_mb += file;
    }
    return kinds;
}

// Numbers go out unrounded, and a negative recovered_s stays as it is, so a reader of the JSON has
// to treat it as "never", as the Markdown does.
QJsonObject Avrel_rehearsal_report::to_json() const
{
    QJsonObject json;
    json[QStringLiteral("hours")] = hours;
    json[QStringLiteral("time_scale")] = time_scale;
    json[QStringLiteral("wall_s")] = wall_s;
    json[QStringLiteral("targets_tried")] = targets_tried;
    json[QStringLiteral("targets_tracked")] = targets_tracked;
    json[QStringLiteral("stops_pressed")] = stops_pressed;
    json[QStringLiteral("stops_obeyed")] = stops_obeyed;
    json[QStringLiteral("faults_injected")] = faults_injected;
    json[QStringLiteral("recoveries")] = recoveries;
    json[QStringLiteral("max_recovery_s")] = max_recovery_s;
    json[QStringLiteral("max_poll_gap_s")] = max_poll_gap_s;
    json[QStringLiteral("max_stall_ms")] = max_stall_ms;
    json[QStringLiteral("rss_start_mb")] = rss_start_mb;
    json[QStringLiteral("rss_end_mb")] = rss_end_mb;
    json[QStringLiteral("rss_max_mb")] = rss_max_mb;
    json[QStringLiteral("rss_anon_start_mb")] = rss_anon_start_mb;
    json[QStringLiteral("rss_anon_end_mb")] = rss_anon_end_mb;
    json[QStringLiteral("rss_file_start_mb")] = rss_file_start_mb;
    json[QStringLiteral("rss_file_end_mb")] = rss_file_end_mb;
    json[QStringLiteral("password_leaks")] = password_leaks;
    json[QStringLiteral("boxes_open_max")] = boxes_open_max;
    // The full texts, where the Markdown table gives just their number and lists them further
    // down.
    json[QStringLiteral("errors")] = QJsonArray::fromStringList(errors);
    QJsonArray played;
    for (const Fault &fault : faults) {
        played.append(QJsonObject{{QStringLiteral("fault"), fault.what},
                                  {QStringLiteral("start_s"), fault.start_s},
                                  {QStringLiteral("end_s"), fault.end_s},
                                  {QStringLiteral("recovered_s"), fault.recovered_s},
                                  {QStringLiteral("state_requests_during"), fault.state_requests_during},
                                  {QStringLiteral("anon_before_mb"), fault.anon_before_mb},
                                  {QStringLiteral("file_before_mb"), fault.file_before_mb},
                                  {QStringLiteral("anon_after_mb"), fault.anon_after_mb},
                                  {QStringLiteral("file_after_mb"), fault.file_after_mb}});
    }
    json[QStringLiteral("faults")] = played;
    return json;
}

QString Avrel_rehearsal_report::to_markdown() const
{
    // For 8 hours at scale 60 and 480 s this reads "8.0 simulated hours at 60x, 480 s"; the x is
    // literal text after the second marker.
    QString text = QStringLiteral("# Night rehearsal\n\n%1 simulated hours at %2x, %3 s of wall-clock time.\n\n")
                       .arg(figure(hours, 1), figure(time_scale, 0), figure(wall_s, 0));
    text += QStringLiteral("| figure | value |\n|---|---|\n");
    const QList<QPair<QString, QString>> rows{
        {QStringLiteral("targets tried / tracked"), QStringLiteral("%1 / %2").arg(targets_tried).arg(targets_tracked)},
        {QStringLiteral("stops pressed / obeyed"), QStringLiteral("%1 / %2").arg(stops_pressed).arg(stops_obeyed)},
        {QStringLiteral("faults injected / recovered"), QStringLiteral("%1 / %2").arg(faults_injected).arg(recoveries)},
        {QStringLiteral("longest recovery"), figure(max_recovery_s, 1) + QStringLiteral(" s")},
        {QStringLiteral("longest poll gap outside faults"), figure(max_poll_gap_s, 1) + QStringLiteral(" s")},
        {QStringLiteral("longest event-loop stall"), figure(max_stall_ms, 1) + QStringLiteral(" ms")},
        {QStringLiteral("RSS start / end / max (start and end after malloc_trim)"),
         QStringLiteral("%1 / %2 / %3 MB").arg(figure(rss_start_mb, 1), figure(rss_end_mb, 1), figure(rss_max_mb, 1))},
        {QStringLiteral("of it anonymous, start / end"),
         QStringLiteral("%1 / %2 MB").arg(figure(rss_anon_start_mb, 1), figure(rss_anon_end_mb, 1))},
        {QStringLiteral("of it file-backed, start / end"),
         QStringLiteral("%1 / %2 MB").arg(figure(rss_file_start_mb, 1), figure(rss_file_end_mb, 1))},
        {QStringLiteral("password leaks"), QString::number(password_leaks)},
        {QStringLiteral("most warning boxes open at once"), QString::number(boxes_open_max)},
        {QStringLiteral("errors"), QString::number(errors.size())}};
    for (const auto &row : rows)
        text += QStringLiteral("| %1 | %2 |\n").arg(row.first, row.second);
    // Both fault tables depend on this check, so a night without faults leaves no headings over
    // empty tables.
    if (!faults.isEmpty()) {
        text += QStringLiteral("\n## Faults\n\n| fault | on (s) | off (s) | recovered (s) | state requests met "
                               "| anonymous MB, before → after | file-backed MB, before → after |\n"
                               "|---|---|---|---|---|---|---|\n");
        // Each arg call fills the lowest markers still open: the four strings take %1 to %4, the
        // request count %5 and the memory figures %6 to %9. The order of the calls therefore
        // decides the columns.
        for (const Fault &fault : faults)
            text += QStringLiteral("| %1 | %2 | %3 | %4 | %5 | %6 → %7 | %8 → %9 |\n")
                        .arg(fault.what, figure(fault.start_s, 1), figure(fault.end_s, 1),
                             fault.recovered_s < 0.0 ? QStringLiteral("never") : figure(fault.recovered_s, 1))
                        .arg(fault.state_requests_during)
                        .arg(figure(fault.anon_before_mb, 2), figure(fault.anon_after_mb, 2),
                             figure(fault.file_before_mb, 2), figure(fault.file_after_mb, 2));
        text += QStringLiteral("\n## Memory by fault kind\n\n| fault | times | first: anonymous / file-backed MB "
                               "| the later ones together |\n|---|---|---|---|\n");
        // A dash marks a kind that occurred once, which a sum of 0.00 could not tell from later
        // faults that left memory unchanged.
        for (const Avrel_fault_memory &kind : memory_by_fault_kind(faults))
            text += QStringLiteral("| %1 | %2 | %3 / %4 | %5 / %6 |\n")
                        .arg(kind.kind)
                        .arg(kind.count)
                        .arg(figure(kind.first_anon_mb, 2), figure(kind.first_file_mb, 2),
                             kind.count > 1 ? figure(kind.later_anon_mb, 2) : QStringLiteral("-"),
                             kind.count > 1 ? figure(kind.later_file_mb, 2) : QStringLiteral("-"));
    }
    if (!errors.isEmpty()) {
        text += QStringLiteral("\n## Errors\n\n");
        for (const QString &error : errors)
            text += QStringLiteral("- ") + error + QLatin1Char('\n');
    }
    // The image path is relative, so timeline.png has to sit beside the saved report to show up.
    text += QStringLiteral("\n![timeline](timeline.png)\n");
    return text;
}
