#!/usr/bin/env bash
# Runs the program on the demo ROM inside an X server (run under xvfb-run)
# with a terminal for standard input, the pseudo-terminal of script(1), as
# from a shell: the window must show while the banner's key is awaited, the
# banner on its text screen. The key then comes from the window, or, when
# DIR holds a file "by-terminal", is typed on the terminal; the demo ROM's
# prompt shows that the machine started; the control menu's Quit ends it.
# Writes into DIR (mo5.rom already there): window_ms (from the start until
# the window showed), banner.png, title-wait, boot.png, log (the terminal's
# output), err, status. Every wait is bounded; the checks are the test's.
set -u
export SDL_AUDIODRIVER=dummy

start_program() {
    mkfifo terminal
    # Held open, so that script never reads the end of its input (it would
    # pass a ^D on, a key to a terminal read raw).
    exec 3<>terminal
    local start window
    start=$(date +%s%N)
    script -qfec "exec '$program' 2>err" /dev/null <terminal >log &
    pid=$! # script ends with the program's status
    for _ in $(seq 200); do
        window=$(xdotool search --onlyvisible --name '^Kestrane( - .*)?$' 2>/dev/null | head -1)
        [ -n "$window" ] && break
        sleep 0.05
    done
    echo $((($(date +%s%N) - start) / 1000000)) >window_ms
}
. "$(dirname "$0")/program_window.sh" "$@"

# The banner is drawn before the window is first shown.
sleep 0.5
import -window "$wid" banner.png
xdotool getwindowname "$wid" >title-wait
if [ -e by-terminal ]; then
    printf x >&3
else
    xdotool key a
fi
shoot_until_prompt boot.png || finish
quit_through_menu "still running after Escape and Q"
