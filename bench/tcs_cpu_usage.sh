#!/bin/bash
# CPU load of the client following a slewing telescope for 60 s: starts the
# simulator on a free loopback port with a slow slew, runs tcs_cpu_usage
# against it and prints its table. Usage: tcs_cpu_usage.sh [build dir] [seconds]
set -u
build_dir="${1:-$(cd "$(dirname "$0")/.." && pwd)/build}"
seconds="${2:-60}"
sim="$build_dir/bin/avrel_tcs_sim"
bench="$build_dir/bench/tcs_cpu_usage"
for program in "$sim" "$bench"; do
    if [ ! -x "$program" ]; then
        echo "   not built: $program"
        exit 1
    fi
done

host_file="$(mktemp)"
# 0.3 degrees per second: the slew from the pole to the target lasts
# well beyond the minute. The clock at a sidereal time of 0 h, so that the
# target at RA 0 h stands high on the meridian: the simulated telescope
# refuses a slew below its horizon.
"$sim" --port 0 --slew-speed 0.3 --utc 2026-12-22T15:09:29Z >"$host_file" 2>/dev/null &
sim_pid=$!
trap 'kill "$sim_pid" 2>/dev/null; wait "$sim_pid" 2>/dev/null; rm -f "$host_file"' EXIT
for _ in $(seq 50); do
    [ -s "$host_file" ] && break
    sleep 0.1
done
host="$(head -n 1 "$host_file")"
if [ -z "$host" ]; then
    echo "   the simulator did not start"
    exit 1
fi

AVREL_TCS_HOST="$host" QT_QPA_PLATFORM=offscreen "$bench" "$seconds" 2>/dev/null
