#!/usr/bin/env bash
# Runs the window demo inside an X server (run under xvfb-run): reads what its
# window tells the window manager about its size, then shows both screens in
# a window of 960 x 600. Writes into DIR: hints (xprop's WM_NORMAL_HINTS), log
# (the demo's reports), text.png, picture.png, status (the demo's exit).
# Every wait is bounded; the checks themselves are the test's.
set -u
export SDL_AUDIODRIVER=dummy
. "$(dirname "$0")/program_window.sh" "$@"

# Once the host is ready its window is the final one (a renderer may have
# replaced the first): look it up again.
wait_for '^ready text' || finish
wid=$(xdotool search --onlyvisible --name '^Kestrane$' | head -1)
xprop -id "$wid" WM_NORMAL_HINTS >hints

xdotool windowmove "$wid" 0 0
xdotool windowsize "$wid" 960 600
sleep 0.4
# The pointer onto cell (21, 10) of the text screen, now at 160, 100.
xdotool mousemove --window "$wid" $((160 + 20 * 8 + 4)) $((100 + 9 * 16 + 8))
wait_for '^pointer 21 10$' || finish
sleep 0.3 # one presentation at least
import -window "$wid" text.png
xdotool key Tab
wait_for '^ready picture' || finish
sleep 0.4
import -window "$wid" picture.png
finish
