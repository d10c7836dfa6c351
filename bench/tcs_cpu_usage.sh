#!/bin/bash
# SPDX-License-Identifier: GPL-3.0-or-later
# CPU load of the client following a slewing and then a tracking telescope
# for 60 s each, with 100 000 objects on the chart and, paired with each
# such run, with an empty list (the baseline): for each run starts the
# simulator on a free loopback port with a slow slew, runs tcs_cpu_usage
# against it and prints its table; then the medians and ranges.
# Usage: tcs_cpu_usage.sh [build dir] [seconds] [runs (at least 5 for a
# figure)]
set -u
build_dir="${1:-$(cd "$(dirname "$0")/.." && pwd)/build}"
seconds="${2:-60}"
runs="${3:-5}"
sim="$build_dir/bin/avrel_tcs_sim"
bench="$build_dir/bench/tcs_cpu_usage"
for program in "$sim" "$bench"; do
    if [ ! -x "$program" ]; then
        echo "   not built: $program"
        exit 1
    fi
done

status=0
results="$(mktemp)"
host_file="$(mktemp)"
homes="$(mktemp -d)"
sim_pid=
trap '[ -n "$sim_pid" ] && kill "$sim_pid" 2>/dev/null; rm -rf "$host_file" "$results" "$homes"' EXIT
run_number=0

one_run() {
    local objects="$1"
    local mode="$2"
    # 0.3 degrees per second: the slew from the pole to the target lasts
    # well beyond the minute. The clock at a sidereal time of 0 h, so that
    # the target at RA 0 h stands high on the meridian: the simulated
    # telescope refuses a slew below its horizon.
    : >"$host_file"
    "$sim" --port 0 --slew-speed 0.3 --utc 2026-12-22T15:09:29Z >"$host_file" 2>/dev/null &
    sim_pid=$!
    for _ in $(seq 50); do
        [ -s "$host_file" ] && break
        sleep 0.1
    done
    local host
    host="$(head -n 1 "$host_file")"
    if [ -z "$host" ]; then
        echo "   the simulator did not start"
        status=1
    else
        # Settings and the TCS log in folders of this run's own, never the
        # user's (an empty XDG_CONFIG_DIRS would mean /etc/xdg).
        run_number=$((run_number + 1))
        local home="$homes/$run_number"
        mkdir -p "$home/config" "$home/config_dirs" "$home/data"
        XDG_CONFIG_HOME="$home/config" XDG_CONFIG_DIRS="$home/config_dirs" XDG_DATA_HOME="$home/data" \
        AVREL_TCS_HOST="$host" QT_QPA_PLATFORM=offscreen "$bench" "$seconds" "$objects" "$mode" 2>/dev/null \
            | tee -a "$results" | grep -v '^cpu|'
        [ "${PIPESTATUS[0]}" -eq 1 ] && status=1
    fi
    kill "$sim_pid" 2>/dev/null
    wait "$sim_pid" 2>/dev/null
    sim_pid=
}

for mode in slew track; do
    for _ in $(seq "$runs"); do
        one_run 0 "$mode"
        one_run 100000 "$mode"
    done
done

# Median, lowest and highest of the runs of one mode and list, and the
# median of each run's excess over the empty-list run paired with it.
summary() {
    local mode="$1"
    local name="$2"
    local target="$3"
    paste <(grep "^cpu|$mode|100000|" "$results" | cut -d'|' -f4) \
          <(grep "^cpu|$mode|0|" "$results" | cut -d'|' -f4) |
        awk -v mode="$name" -v target="$target" -v s="$seconds" '
        function median(v, n,    i, j, t) {
            for (i = 1; i <= n; ++i) for (j = i + 1; j <= n; ++j) if (v[j] < v[i]) { t = v[i]; v[i] = v[j]; v[j] = t }
            return n % 2 ? v[(n + 1) / 2] : (v[n / 2] + v[n / 2 + 1]) / 2
        }
        # A pair with a failed run is left out rather than read as 0 %.
        $1 == "" || $2 == "" { next }
        { ++n; f[n] = 100 * $1; e[n] = 100 * $2; d[n] = 100 * ($1 - $2) }
        END {
            if (n == 0) { print "   no runs"; exit 1 }
            mf = median(f, n); me = median(e, n); md = median(d, n)
            printf "   %s: %.3f %% of a core with 100 000 objects (%.3f-%.3f), %.3f %% with an empty list (%.3f-%.3f); paired excess %.3f %%; %d runs\n",
                mode, mf, f[1], f[n], me, e[1], e[n], md, n
            printf "figure|CPU while %s %g s with 100 000 objects on the chart|%.3f|%.3f|%% of a core|<= %s %%|%s\n",
                mode, s, mf, me, target, (mf <= target ? "met" : "MISSED")
            exit (mf <= target ? 0 : 2)
        }'
}
# 1 when a run failed, else 2 when a target was missed.
note_summary() {
    local rc="$1"
    if [ "$rc" -eq 1 ]; then
        status=1
    elif [ "$rc" -eq 2 ] && [ "$status" -eq 0 ]; then
        status=2
    fi
}
summary slew slewing 0.6
note_summary $?
summary track tracking 0.3
note_summary $?
exit $status
