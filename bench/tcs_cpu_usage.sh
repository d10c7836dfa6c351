#!/bin/bash
# SPDX-License-Identifier: GPL-3.0-or-later
# CPU load of the client following a slewing telescope for 60 s, with an
# empty list (the baseline) and with 100 000 objects on the chart: for each
# run starts the simulator on a free loopback port with a slow slew, runs
# tcs_cpu_usage against it and prints its table; then the medians.
# Usage: tcs_cpu_usage.sh [build dir] [seconds] [runs]
set -u
build_dir="${1:-$(cd "$(dirname "$0")/.." && pwd)/build}"
seconds="${2:-60}"
runs="${3:-3}"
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
        AVREL_TCS_HOST="$host" QT_QPA_PLATFORM=offscreen "$bench" "$seconds" "$objects" 2>/dev/null \
            | tee -a "$results" | grep -v '^cpu|'
        [ "${PIPESTATUS[0]}" -eq 1 ] && status=1
    fi
    kill "$sim_pid" 2>/dev/null
    wait "$sim_pid" 2>/dev/null
    sim_pid=
}

for _ in $(seq "$runs"); do
    one_run 0
    one_run 100000
done

median() {
    grep "^cpu|$1|" "$results" | cut -d'|' -f3 | sort -g | awk '{ v[NR] = $1 } END {
        if (NR == 0) { print "nan"; exit }
        if (NR % 2) print v[(NR + 1) / 2]; else print (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}
empty="$(median 0)"
full="$(median 100000)"
awk -v e="$empty" -v f="$full" -v n="$runs" -v s="$seconds" 'BEGIN {
    printf "   median of %d runs: %.2f %% of a core with 100 000 objects, %.2f %% with an empty list (ratio %.2f)\n",
        n, 100 * f, 100 * e, (e > 0 ? f / e : 0)
    printf "figure|CPU while slewing %g s with 100 000 objects on the chart|%.3f|%.3f|%% of a core|<= 1.5 %%|%s\n",
        s, 100 * f, 100 * e, (100 * f <= 1.5 ? "met" : "MISSED")
}'
exit $status
