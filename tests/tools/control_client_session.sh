#!/usr/bin/env bash
# Runs the program with --control in DIR (mo5.rom there), unseen on SDL's
# dummy drivers or, with "window", in a window of the X server it is run
# under (xvfb-run), and the README's Python client against it as it stands:
# the client ends the program with its quit. Writes into DIR: client.py,
# client.txt (what the client printed), client-status and status (the
# program's exit status). Every wait is bounded; the checks are the test's.
# Usage: control_client_session.sh PROGRAM README DIR [window]
set -u
program=$1 readme=$2 dir=$3 mode=${4:-dummy}
cd "$dir" || exit 1
export SDL_AUDIODRIVER=dummy ASAN_OPTIONS=detect_leaks=0
if [ "$mode" = window ]; then unset SDL_VIDEODRIVER; else export SDL_VIDEODRIVER=dummy; fi

# The README's client: its first Python block.
awk '/^```python$/ { on = 1; next } /^```$/ { if (on) exit } on' "$readme" >client.py

timeout -s KILL 60 "$program" --no-wait --control "$dir/k.sock" </dev/null >log 2>err &
pid=$!
for _ in $(seq 100); do
    [ -S k.sock ] && break
    sleep 0.1
done
timeout 60 python3 client.py "$dir/k.sock" >client.txt 2>&1
echo $? >client-status
wait $pid
echo $? >status
