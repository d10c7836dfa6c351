// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The lines by which a benchmark hands its figures to bench/run_benchmarks,
// which gathers them into one table after all benchmarks have run:
//   figure|<name>|<value>|<baseline>|<unit>|<target>|<met, missed or ->
// The benchmark's own table stays the one it prints for itself.

#include <algorithm>
#include <cstdio>
#include <vector>

inline double median_of(std::vector<double> values)
{
    if (values.empty())
        return 0.0;
    std::sort(values.begin(), values.end());
    const std::size_t middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2.0;
}

// target 0: no target; baseline below 0: none.
inline bool print_figure(std::FILE *out, const char *name, double value, double baseline, const char *unit,
                         double target, const char *target_text)
{
    const bool met = target <= 0.0 || value <= target;
    char baseline_text[32] = "-";
    if (baseline >= 0.0)
        std::snprintf(baseline_text, sizeof baseline_text, "%.3f", baseline);
    std::fprintf(out, "figure|%s|%.3f|%s|%s|%s|%s\n", name, value, baseline_text, unit,
                 target > 0.0 ? target_text : "-",
                 target <= 0.0 ? "-"
                     : met     ? "met"
                               : "MISSED");
    std::fflush(out);
    return met;
}
