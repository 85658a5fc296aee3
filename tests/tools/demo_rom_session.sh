#!/usr/bin/env bash
# Runs the program on the demo ROM inside an X server (run under xvfb-run):
# waits for the boot screen, takes a screenshot, types a monitor command,
# takes another, then ends the program with SIGTERM. Writes into DIR (the
# program's working directory, mo5.rom already there): boot.png, typed.png,
# audio.raw (what the sound device played), status. Every wait is bounded;
# the checks themselves are the test's.
set -u
export SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$2/audio.raw" # into DIR
. "$(dirname "$0")/program_window.sh" "$@"

shoot_until_prompt boot.png || finish
# D C000 and Enter, by key position on the MO5's AZERTY keyboard.
type_keys d space c 0 0 0 Return
# The dump's first line: the "C" of C000 in row 13.
shoot_until_white typed.png 4 208 || finish
sleep 0.5
import -window "$wid" typed.png
finish
