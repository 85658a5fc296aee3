#!/usr/bin/env bash
# Shows the toolkit demo inside an X server (run under xvfb-run): waits for
# the message box, moves the pointer out of the way, takes box.png, then ends
# the demo with SIGTERM. Writes into DIR: box.png, status. Every wait is
# bounded; the checks themselves are the test's.
set -u
export SDL_AUDIODRIVER=dummy
. "$(dirname "$0")/program_window.sh" "$@"

# The pointer onto cell (80, 1), where nothing is checked.
xdotool mousemove --window "$wid" 636 8
# The box's title bar: white blocks on row 12.
shoot_until_white box.png 44 184 || finish
sleep 0.3 # the moved pointer presented
import -window "$wid" box.png
finish
