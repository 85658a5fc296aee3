#!/usr/bin/env bash
# How long the program takes to show its window and to end once asked, on a
# loaded host: with twice as many busy loops as the host has cores, runs the
# program under xvfb-run ROUNDS times (5 by default) each way, and prints the
# median and the worst of each:
# - window: started from a terminal (tests/tools/first_use_session.sh, the
#   pseudo-terminal of script(1)), the time until its window shows, the
#   banner's key still awaited;
# - close, term, int, quit: four keys typed and F9's state saved
#   (tests/tools/exit_session.sh), the time from the request to end (the
#   window's close button, SIGTERM, SIGINT, the control menu's Quit) until
#   the process was gone.
# Usage: bench/start_exit_time.sh [ROUNDS]
# Goals: the window within 1 s; every end within 0.3 s.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
rounds=${1:-5}
program="$root/build/kestrane"
rom="$root/build/tests/machine_screen_keys.rom"
demo_rom="$root/rom/kestrane.rom"
[ -x "$root/build/tests/close_window" ] && [ -f "$rom" ] && [ -f "$demo_rom" ] || {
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
for way in window close term int quit; do
    times=()
    for round in $(seq "$rounds"); do
        dir="$work/$way-$round"
        mkdir "$dir"
        if [ "$way" = window ]; then
            cp "$demo_rom" "$dir/mo5.rom"
            session=first_use_session.sh
            figure=window_ms
        else
            cp "$rom" "$dir/mo5.rom"
            echo "$way" >"$dir/way"
            session=exit_session.sh
            figure=exit_ms
        fi
        timeout 120 xvfb-run -a -s '-screen 0 1400x900x24' \
            bash "$root/tests/tools/$session" "$program" "$dir" || true
        if [ "$(cat "$dir/status" 2>/dev/null)" != 0 ] || [ ! -s "$dir/$figure" ]; then
            echo "$way, round $round: no clean run: $(cat "$dir/err" 2>/dev/null)" >&2
            continue
        fi
        times+=("$(cat "$dir/$figure")")
    done
    printf '%s\n' "${times[@]}" | sort -n | awk -v way="$way" '
        { t[NR] = $1 }
        END { if (NR) printf "%-6s %d runs: median %d ms, worst %d ms\n", way, NR, t[int((NR + 1) / 2)], t[NR] }'
done
