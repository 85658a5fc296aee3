#!/usr/bin/env bash
# How long the program takes to end once asked, on a loaded host: with twice
# as many busy loops as the host has cores, runs the program in a window
# under xvfb-run (tests/tools/exit_session.sh: four keys typed, F9's state
# saved), asks it to end each way (the window's close button, SIGTERM,
# SIGINT, the control menu's Quit) ROUNDS times (5 by default), and prints
# the time from the request until the process was gone, median and worst.
# Usage: bench/exit_time.sh [ROUNDS]   (goal: 0.3 s at worst)
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
rounds=${1:-5}
program="$root/build/kestrane"
rom="$root/build/tests/machine_screen_keys.rom"
[ -x "$root/build/tests/close_window" ] && [ -f "$rom" ] || {
    echo "make build first" >&2
    exit 1
}
work="$(mktemp -d)"
load=()
trap 'kill "${load[@]}" 2>/dev/null; rm -rf "$work"' EXIT
for _ in $(seq $((2 * $(nproc)))); do
    (while :; do :; done) &
    load+=($!)
done
for way in close term int quit; do
    times=()
    for round in $(seq "$rounds"); do
        dir="$work/$way-$round"
        mkdir "$dir"
        cp "$rom" "$dir/mo5.rom"
        echo "$way" >"$dir/way"
        timeout 120 xvfb-run -a -s '-screen 0 1400x900x24' \
            bash "$root/tests/tools/exit_session.sh" "$program" "$dir" || true
        if [ "$(cat "$dir/status" 2>/dev/null)" != 0 ] || [ ! -s "$dir/exit_ms" ]; then
            echo "$way, round $round: no clean end: $(cat "$dir/err" 2>/dev/null)" >&2
            continue
        fi
        times+=("$(cat "$dir/exit_ms")")
    done
    printf '%s\n' "${times[@]}" | sort -n | awk -v way="$way" '
        { t[NR] = $1 }
        END { if (NR) printf "%-6s %d ends: median %d ms, worst %d ms\n", way, NR, t[int((NR + 1) / 2)], t[NR] }'
done
