#!/usr/bin/env bash
# Runs the program on the joystick-to-tape fixture inside an X server (run
# under xvfb-run), with the virtual pad of KESTRANE_TEST_PAD holding the
# D-pad's left and the B button from the start: waits for the program to say
# that the pad plays joystick 1, lets the tape take the joystick's cells for
# a while, keeps the window's title, then ends the program through the
# control menu. Writes into DIR (mo5.rom already there): title, status.
set -u
export SDL_AUDIODRIVER=dummy
export KESTRANE_TEST_PAD=dpleft,b
. "$(dirname "$0")/program_window.sh" "$@"

wait_for "plays joystick 1" || finish
sleep 1
xprop -id "$wid" WM_NAME >title
quit_through_menu "still running after Escape and Q"
