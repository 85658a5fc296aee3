#!/usr/bin/env bash
# Runs the program on the picture-and-keys fixture inside an X server (run
# under xvfb-run): waits until the picture is whole, takes a screenshot,
# presses four keys as a typist would, then Escape, which ends the program
# (SIGTERM only if it does not).
# Writes into DIR (the working directory, mo5.rom already there):
# picture.png, status. Every wait is bounded; the checks are the test's.
set -u
program=$1 dir=$2
cd "$dir" || exit 1
export ASAN_OPTIONS=detect_leaks=0
unset SDL_VIDEODRIVER
export SDL_AUDIODRIVER=dummy

"$program" </dev/null >log 2>err &
pid=$!

finish() {
    kill -TERM $pid 2>/dev/null
    wait $pid
    echo $? >status
    exit 0
}

wid=$(timeout 10 xdotool search --sync --onlyvisible --name '^Kestrane$' | head -1)
[ -n "$wid" ] || { echo "no window" >>err; finish; }
xdotool windowfocus --sync "$wid" 2>/dev/null || xdotool windowfocus "$wid"

# The last pixel drawn (bottom right) turns white once both banks are done.
done=0
for _ in $(seq 40); do
    if import -window "$wid" picture.png 2>/dev/null; then
        case "$(/usr/bin/convert picture.png -format '%[pixel:p{639,399}]' info:)" in
        white | "srgb(255,255,255)") done=1 && break ;;
        esac
    fi
    kill -0 $pid 2>/dev/null || break
    sleep 0.25
done
[ $done = 1 ] || { echo "the picture never completed" >>err; finish; }

# N, Space, Enter, grey Up, each held over several frames.
for key in n space Return Up; do
    xdotool keydown "$key"
    sleep 0.15
    xdotool keyup "$key"
    sleep 0.15
done
# Held as a person holds it: the function keys are looked at once a frame.
xdotool keydown Escape
sleep 0.1
xdotool keyup Escape
for _ in $(seq 50); do
    kill -0 $pid 2>/dev/null || break
    sleep 0.1
done
if kill -0 $pid 2>/dev/null; then
    echo "still running after Escape" >>err
    finish
fi
wait $pid
echo $? >status
