#!/usr/bin/env bash
# Runs the program on the picture-and-keys fixture inside an X server (run
# under xvfb-run), types four keys (the program writes what its scan saw to
# tape) and F9 (the state saved), then asks it to end the way DIR/way names:
# close (the window's close button), term (SIGTERM), int (SIGINT) or quit
# (Escape, then the control menu's Quit). Writes into DIR (mo5.rom already
# there): exit_ms (from the request until the process was gone), status.
# Every wait is bounded; the checks are the test's.
set -u
export SDL_AUDIODRIVER=dummy
. "$(dirname "$0")/program_window.sh" "$@"

shoot_until_white picture.png 639 399 || { echo "the picture never completed" >>err; finish; }
type_keys n space Return Up F9
wait_for_state() {
    for _ in $(seq 100); do
        [ -s kestrane.sav ] && return 0
        sleep 0.05
    done
    echo "no kestrane.sav" >>err
}
wait_for_state
way=$(cat way)
if [ "$way" = quit ]; then
    type_keys Escape
    sleep 0.5
fi
start=$(date +%s%N)
case "$way" in
close) "$(dirname "$program")/tests/close_window" "$wid" ;;
term) kill -TERM $pid ;;
int) kill -INT $pid ;;
quit) xdotool key q ;; # the menu takes the key as it goes down
esac
# Gone, or ended and not yet waited for (a zombie): up to 5 s.
for _ in $(seq 1000); do
    state=$(awk '{ print $3 }' /proc/$pid/stat 2>/dev/null)
    [ -z "$state" ] || [ "$state" = Z ] && break
    sleep 0.005
done
echo $((($(date +%s%N) - start) / 1000000)) >exit_ms
await_exit "still running after the request to end"
