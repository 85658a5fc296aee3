#!/usr/bin/env bash
# The program at exact speed, measured from /proc while it runs: after a few
# seconds of start-up, the CPU time and the wake-ups (voluntary and
# involuntary context switches) of each of its threads over SECONDS (60 by
# default) on the demo ROM; then the pacing over as long: the frames the MO5
# saw per second, counted by the bytes bench/frame_count.asm writes to tape
# once a frame. With --window it runs in a real window under xvfb-run;
# otherwise on SDL's dummy video driver. Sound goes to SDL's dummy driver,
# which the program takes for no device; with --sound it goes to SDL's disk
# driver writing to /dev/null, a device that asks for sound every 10 ms as a
# sound card does, so that the sound's own work is counted. The runs end with
# SIGTERM.
# Usage: bench/exact_speed_cpu.sh [SECONDS] [--window] [--sound]
# Goals: at most 200 wake-ups a second in all threads; below 1 % of one core
# (2 % in a window); 50.13 frames a second within 0.1 %.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
seconds=60
window=
sound=
for arg in "$@"; do
    case $arg in
    --window | --in-window) window=$arg ;;
    --sound) sound=$arg ;;
    *) seconds=$arg ;;
    esac
done
program="$root/build/kestrane"
pacing_rom="$root/build/bench/frame_count.rom"
start_up=3

if [ "$window" = --window ]; then
    exec xvfb-run -a -s '-screen 0 1024x768x24' "$0" "$seconds" --in-window $sound
fi
if [ "$window" = --in-window ]; then
    unset SDL_VIDEODRIVER
else
    export SDL_VIDEODRIVER=dummy
fi
if [ -n "$sound" ]; then
    export SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=/dev/null
else
    export SDL_AUDIODRIVER=dummy
fi
[ -f "$pacing_rom" ] || { echo "no $pacing_rom: make build first" >&2; exit 1; }

work="$(mktemp -d)"
pid=
trap '[ -n "$pid" ] && kill -TERM $pid 2>/dev/null; rm -rf "$work"' EXIT

# One line per thread: id, voluntary and involuntary switches, CPU
# nanoseconds, name.
snapshot() { # pid file
    local task tid cpu
    for task in /proc/"$1"/task/*; do
        tid=${task##*/}
        read -r cpu _ <"$task/schedstat" 2>/dev/null || continue
        awk -v tid="$tid" -v cpu="$cpu" -v name="$(cat "$task/comm" 2>/dev/null)" '
            /^voluntary_ctxt_switches/ { v = $2 }
            /^nonvoluntary_ctxt_switches/ { n = $2 }
            END { print tid, v, n, cpu, name }' "$task/status" 2>/dev/null || true
    done >"$2"
}

now_ns() { date +%s%N; }

# Starts the program on a ROM in a folder of its own and waits out the
# start-up.
start() { # rom folder
    mkdir -p "$2"
    cp "$1" "$2/mo5.rom"
    (cd "$2" && exec "$program" </dev/null >/dev/null 2>err) &
    pid=$!
    sleep "$start_up"
    kill -0 $pid 2>/dev/null || { echo "the program ended: $(cat "$2/err")" >&2; exit 1; }
}

stop() {
    kill -TERM $pid
    wait $pid || true
    pid=
}

start "$root/rom/kestrane.rom" "$work/demo"
snapshot $pid "$work/before"
t0=$(now_ns)
sleep "$seconds"
snapshot $pid "$work/after"
t1=$(now_ns)
stop
awk -v ns=$((t1 - t0)) '
    NR == FNR { v[$1] = $2; n[$1] = $3; cpu[$1] = $4; next }
    {
        name = $5; for (i = 6; i <= NF; ++i) name = name " " $i
        wakes = ($2 + $3 - v[$1] - n[$1]) / (ns / 1e9)
        share = 100 * ($4 - cpu[$1]) / ns
        printf "  thread %-16s %7.1f wake-ups/s %6.2f %% of one core\n", name, wakes, share
        all_wakes += wakes; all_share += share
    }
    END {
        printf "all threads: %.1f wake-ups a second, %.2f %% of one core over %.1f s\n",
            all_wakes, all_share, ns / 1e9
    }' "$work/before" "$work/after"

start "$pacing_rom" "$work/pacing"
f0=$(stat -c %s "$work/pacing/OUT.K7")
t0=$(now_ns)
sleep "$seconds"
f1=$(stat -c %s "$work/pacing/OUT.K7")
t1=$(now_ns)
stop
awk -v frames=$((f1 - f0)) -v ns=$((t1 - t0)) 'BEGIN {
    rate = frames / (ns / 1e9); mo5 = 1193181 / 119 / 200
    printf "pacing: %d frames in %.2f s, %.3f a second (%+.3f %% from %.3f)\n",
        frames, ns / 1e9, rate, 100 * (rate - mo5) / mo5, mo5
}'
