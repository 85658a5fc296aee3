#!/usr/bin/env bash
# Runs the program on the demo ROM inside an X server (run under xvfb-run)
# through the control menu: Escape, a screenshot of the menu, I, the first
# file chosen in the selector and confirmed, A, then the monitor's L, which
# loads the new tape's block, a screenshot, and Escape then Q to quit.
# Writes into DIR (the working directory, mo5.rom and the tapes already
# there): menu.png, loaded.png, log, err, status. Every wait is bounded; the
# checks are the test's.
set -u
export SDL_AUDIODRIVER=dummy
. "$(dirname "$0")/program_window.sh" "$@"

# The monitor's prompt, then Escape: the menu's blue screen in place of the
# cover window's frame at the top left.
shoot_until_prompt boot.png || finish
type_keys Escape
shoot_until menu.png 2 2 "srgb(0,0,170)" || finish
# The selector over the menu: its window's light grey at (18, 7).
type_keys i
shoot_until selector.png $((17 * 8 + 4)) $((6 * 16 + 8)) "srgb(170,170,170)" || finish
xdotool key alt+f
sleep 0.3
type_keys Return
xdotool key alt+a
sleep 0.3
type_keys Return
sleep 0.5
# Back to the emulation, and the monitor's load command.
type_keys a
shoot_until_prompt resumed.png || finish
type_keys l Return
# A block of a few bytes loads within a few frames.
sleep 1.5
import -window "$wid" loaded.png
quit_through_menu "still running after Quit"
