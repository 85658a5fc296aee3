#!/usr/bin/env bash
# Drives the window demo inside an X server (run under xvfb-run): waits for
# each screen, takes screenshots, sends keys and a click. Writes into DIR:
# log (the demo's reports), text.png, picture.png, scaled.png, status (the
# demo's exit).
# Every wait is bounded; the checks themselves are the test's.
set -u
export SDL_AUDIODRIVER=dummy
. "$(dirname "$0")/program_window.sh" "$@"

wait_for '^ready text' || finish

# The pointer onto cell (13, 3): pixels 100, 40 of the 640 x 400 view.
xdotool mousemove --window "$wid" 100 40
wait_for '^pointer 13 3$' || finish
sleep 0.3 # one presentation at least
import -window "$wid" text.png
xdotool click 1
wait_for '^click 13 3 1$' || finish
# DOS keys: grey Up (0 then 72), a letter, then Tab to the picture.
xdotool key Up
xdotool key a
wait_for '^dos 97$' || finish
# Accented letters come as host text, as their code points: é 233, ç 231.
# xdotool lends a spare keycode to a character the keymap lacks and takes it
# back at once; a demo that reads the key after that sees nothing, so a
# character that did not arrive is typed again.
type_char() { # character, the report it gives
    for _ in 1 2 3; do
        xdotool type --delay 100 "$1"
        wait_for "$2" 20 && return 0
    done
    return 1
}
type_char 'é' '^dos 233$' || finish
type_char 'ç' '^dos 231$' || finish
xdotool key Tab
wait_for '^ready picture' || finish
sleep 0.3
import -window "$wid" picture.png

# Set-1 codes: F1, keypad 5 (X keycode 84: by name it would toggle Num Lock),
# grey Up, right Shift (keycode 62: by name the left one comes too), a letter.
xdotool key F1
xdotool key 84
xdotool key Up
xdotool key 62
# Alt+Enter is the host's (full screen): only the Alt reaches the machine.
xdotool key alt+Return
xdotool key q
wait_for '^key 10 0$' || finish

# A larger window: the picture scaled by 2, centred, black around it.
xdotool windowmove "$wid" 0 0
xdotool windowsize "$wid" 1300 850
sleep 0.4
import -window "$wid" scaled.png
finish
