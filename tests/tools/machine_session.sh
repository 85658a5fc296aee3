#!/usr/bin/env bash
# Runs the program on the picture-and-keys fixture inside an X server (run
# under xvfb-run): waits until the picture is whole, takes a screenshot,
# presses four keys as a typist would, then Escape, which opens the control
# menu, and Q, its Quit, which ends the program (SIGTERM only if it does not).
# Writes into DIR (the working directory, mo5.rom already there):
# picture.png, status. Every wait is bounded; the checks are the test's.
set -u
program=$1 dir=$2
tools=$(cd "$(dirname "$0")" && pwd)
cd "$dir" || exit 1
export SDL_AUDIODRIVER=dummy
. "$tools/program_window.sh"

# The last pixel drawn (bottom right) turns white once both banks are done.
shoot_until_white picture.png 639 399 || { echo "the picture never completed" >>err; finish; }

# N, Space, Enter, grey Up, each held over several frames.
# Escape held too: the function keys are looked at once a frame, and a tap
# shorter than that can fall between two looks.
type_keys n space Return Up Escape
# The menu reads Q from the key queue once it is on the text screen.
sleep 0.5
type_keys q
for _ in $(seq 50); do
    kill -0 $pid 2>/dev/null || break
    sleep 0.1
done
if kill -0 $pid 2>/dev/null; then
    echo "still running after Escape and Q" >>err
    finish
fi
wait $pid
echo $? >status
