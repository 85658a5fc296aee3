#!/usr/bin/env bash
# Runs the program on the demo ROM in full screen inside an X server (run
# under xvfb-run, a screen of 1400 x 900) with a window manager to make it
# so (matchbox's, without title bars): once the monitor's prompt shows,
# Pause, a screenshot, F9, and a screenshot once the state is written. Writes
# into DIR (mo5.rom already there): paused.png, saved.png, status. Every wait
# is bounded; the checks are the test's.
set -u
export SDL_AUDIODRIVER=dummy
start_program() {
    matchbox-window-manager -use_titlebar no >/dev/null 2>&1 &
    sleep 0.5
    "$program" --fullscreen --keyboard=position </dev/null >log 2>err &
    pid=$!
}
. "$(dirname "$0")/program_window.sh" "$@"

# The prompt's ">" (the MO5's pixel 2, 96) in the picture scaled by 4 and
# centred: at 60 + 4 x 2, 50 + 4 x 96.
shoot_until_white boot.png 69 435 || finish
xdotool key Pause
sleep 0.5
import -window "$wid" paused.png
xdotool key F9
for _ in $(seq 100); do
    [ -s kestrane.sav ] && break
    sleep 0.05
done
sleep 0.5
import -window "$wid" saved.png
finish
