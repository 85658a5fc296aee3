#!/usr/bin/env bash
# Runs the window demo inside an X server (run under xvfb-run) and reads what
# its window tells the window manager about its size. Writes into OUT: hints
# (xprop's WM_NORMAL_HINTS) and status (the demo's exit).
# Every wait is bounded; the checks themselves are the test's.
set -u
program=$1 out=$2
tools=$(cd "$(dirname "$0")" && pwd)
cd "$out" || exit 1
export SDL_AUDIODRIVER=dummy
. "$tools/program_window.sh"

# Once the host is ready its window is the final one (a renderer may have
# replaced the first): look it up again.
for _ in $(seq 100); do
    grep -q '^ready text' log && break
    sleep 0.1
done
wid=$(xdotool search --onlyvisible --name '^Kestrane$' | head -1)
xprop -id "$wid" WM_NORMAL_HINTS >hints
finish
