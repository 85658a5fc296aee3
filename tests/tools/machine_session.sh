#!/usr/bin/env bash
# Runs the program on the picture-and-keys fixture inside an X server (run
# under xvfb-run): waits until the picture is whole, takes a screenshot,
# presses four keys as a typist would, then Escape, which opens the control
# menu, and Q, its Quit, which ends the program (SIGTERM only if it does not).
# Writes into DIR (the working directory, mo5.rom already there):
# picture.png, status. Every wait is bounded; the checks are the test's.
set -u
export SDL_AUDIODRIVER=dummy
. "$(dirname "$0")/program_window.sh" "$@"

# The last pixel drawn (bottom right) turns white once both banks are done.
shoot_until_white picture.png 639 399 || { echo "the picture never completed" >>err; finish; }

# N, Space, Enter, grey Up, each held over several frames. Escape is held
# too: the function keys are looked at once a frame, and a tap shorter than
# that can fall between two looks.
type_keys n space Return Up
quit_through_menu "still running after Escape and Q"
