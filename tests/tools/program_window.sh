# Sourced by the session scripts that run the program in a window under
# xvfb-run: starts it, finds its window, takes screenshots and ends it. The
# caller has set program and SDL_AUDIODRIVER, and is in the directory that
# receives log, err, status and the screenshots.

# X libraries keep memory to the end; a leak report would only hide the result.
export ASAN_OPTIONS=detect_leaks=0
unset SDL_VIDEODRIVER

"$program" </dev/null >log 2>err &
pid=$!

# Ends the program with SIGTERM and keeps its exit status in status.
finish() {
    kill -TERM $pid 2>/dev/null
    wait $pid
    echo $? >status
    exit 0
}

wid=$(timeout 10 xdotool search --sync --onlyvisible --name '^Kestrane( - .*)?$' | head -1)
[ -n "$wid" ] || { echo "no window" >>err; finish; }
timeout 5 xdotool windowfocus --sync "$wid" 2>/dev/null || xdotool windowfocus "$wid"

# Screenshots into PNG until its pixel X, Y is white: up to 20 s.
shoot_until_white() { # png x y
    for _ in $(seq 80); do
        if import -window "$wid" "$1" 2>/dev/null; then
            case "$(/usr/bin/convert "$1" -format '%[pixel:p{'"$2,$3"'}]' info:)" in
            white | "srgb(255,255,255)") return 0 ;;
            esac
        fi
        kill -0 $pid 2>/dev/null || return 1
        sleep 0.25
    done
    echo "timed out waiting for $1" >>err
    return 1
}

# Each key held as a typist holds it: the programs look at the keyboard once
# a frame.
type_keys() { # key...
    for key in "$@"; do
        xdotool keydown "$key"
        sleep 0.15
        xdotool keyup "$key"
        sleep 0.15
    done
}
