#!/usr/bin/env bash
# Runs the program on the demo ROM inside an X server (run under xvfb-run):
# waits for the boot screen, takes a screenshot, types a monitor command,
# takes another, then ends the program with SIGTERM. Writes into DIR (the
# program's working directory, mo5.rom already there): boot.png, typed.png,
# audio.raw (what the sound device played), status. Every wait is bounded;
# the checks themselves are the test's.
set -u
program=$1 dir=$2
cd "$dir" || exit 1
export ASAN_OPTIONS=detect_leaks=0
unset SDL_VIDEODRIVER
export SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$dir/audio.raw"

"$program" </dev/null >log 2>err &
pid=$!

finish() {
    kill -TERM $pid 2>/dev/null
    wait $pid
    echo $? >status
    exit 0
}
# Screenshots until the pixel at X, Y of the window is white: up to 20 s.
shoot_until_white() { # png x y
    for _ in $(seq 40); do
        if import -window "$wid" "$1" 2>/dev/null; then
            case "$(/usr/bin/convert "$1" -format '%[pixel:p{'"$2,$3"'}]' info:)" in
            white | "srgb(255,255,255)") return 0 ;;
            esac
        fi
        kill -0 $pid 2>/dev/null || return 1
        sleep 0.5
    done
    echo "timed out waiting for $1" >>err
    return 1
}

wid=$(timeout 10 xdotool search --sync --onlyvisible --name '^Kestrane$' | head -1)
[ -n "$wid" ] || { echo "no window" >>err; finish; }
xdotool windowfocus --sync "$wid" 2>/dev/null || xdotool windowfocus "$wid"

# The prompt's ">" (row 12, column 0; the picture is shown twice its size).
shoot_until_white boot.png 4 192 || finish
# D C000 and Enter, by key position on the MO5's AZERTY keyboard, each held
# as a typist holds it: the ROM looks at the keyboard once a frame.
for key in d space c 0 0 0 Return; do
    xdotool keydown "$key"
    sleep 0.1
    xdotool keyup "$key"
    sleep 0.1
done
# The dump's first line: the "C" of C000 in row 13.
shoot_until_white typed.png 4 208 || finish
sleep 0.5
import -window "$wid" typed.png
finish
