#!/usr/bin/env bash
# Runs the program on the demo ROM inside an X server with no window manager
# (run under xvfb-run): the picture paused, Alt+Enter into full screen and
# out again, then the window forced smaller than 640 x 400 (to 400 x 300 and
# 300 x 180), then the control menu at 640 x 400 and at 400 x 300; Quit.
# Writes into DIR: before.png, full.png (the whole screen), back.png,
# small.png, smaller.png, menu.png, menu-small.png, the window's geometry
# (geometry-start, geometry-full, geometry-back), log, err, status. Every wait
# is bounded; the checks are the test's.
set -u
export SDL_AUDIODRIVER=dummy
. "$(dirname "$0")/program_window.sh" "$@"

geometry() { # file
    xwininfo -id "$wid" | sed -n 's/^  -geometry //p' >"$1"
}

shoot_until_prompt boot.png || finish
# Paused, the picture stands still (the prompt's cursor no longer blinks).
xdotool key Pause
sleep 0.5
geometry geometry-start
import -window "$wid" before.png
xdotool key alt+Return
sleep 1
geometry geometry-full
import -window root full.png
xdotool key alt+Return
sleep 1
geometry geometry-back
import -window "$wid" back.png
xdotool windowsize "$wid" 400 300
sleep 0.7
import -window "$wid" small.png
xdotool windowsize "$wid" 300 180
sleep 0.7
import -window "$wid" smaller.png
xdotool windowsize "$wid" 640 400
xdotool key Pause
sleep 0.3
type_keys Escape
shoot_until menu.png 2 2 "srgb(0,0,170)" || finish
xdotool windowsize "$wid" 400 300
sleep 0.7
import -window "$wid" menu-small.png
type_keys q
await_exit "still running after Quit"
