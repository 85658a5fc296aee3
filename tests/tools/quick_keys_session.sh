#!/usr/bin/env bash
# Runs the program on the demo ROM inside an X server (run under xvfb-run)
# and taps the function keys as quickly as xdotool can, press and release a
# millisecond apart: F1 then F2 five times, the title after each, then
# Escape three times, each opening the control menu (shot) that A leaves.
# Writes into DIR (the program's working directory, mo5.rom already there):
# title-full-N, title-exact-N, menu-N.png, status. Every wait is bounded;
# the checks are the test's.
set -u
export SDL_AUDIODRIVER=dummy
. "$(dirname "$0")/program_window.sh" "$@"

shoot_until_prompt boot.png || finish
for n in 1 2 3 4 5; do
    xdotool key --delay 1 F1
    title_until title-full-$n 'full speed' || finish
    xdotool key --delay 1 F2
    title_until title-exact-$n 'exact speed' || finish
done
for n in 1 2 3; do
    xdotool key --delay 1 Escape
    # The menu's blue screen in place of the cover window's frame.
    shoot_until menu-$n.png 2 2 "srgb(0,0,170)" || finish
    type_keys a
    shoot_until_prompt resumed-$n.png || finish
done
finish
