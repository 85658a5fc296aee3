# Sourced, with their PROGRAM and DIR, by the session scripts that run the
# program in a window under xvfb-run (ProgramWindow of support/program_window.h
# starts them): goes into DIR, which receives log, err, status and the
# screenshots, starts the program there and finds its window; then the waits,
# screenshots, keys and ends the sessions share. The caller has set
# SDL_AUDIODRIVER.
program=$1 dir=$2
cd "$dir" || exit 1

# X libraries keep memory to the end; a leak report would only hide the result.
export ASAN_OPTIONS=detect_leaks=0
unset SDL_VIDEODRIVER

# A session may start the program its own way (start_program, defined
# before it sources this file), setting pid to the process that ends with
# the program's status.
if declare -F start_program >/dev/null; then
    start_program
else
    # The keyboard's mode given, as a user who knows it gives it: no notice
    # explaining it covers the picture the sessions look at.
    "$program" --keyboard=position </dev/null >log 2>err &
    pid=$!
fi

# Ends the program with SIGTERM and keeps its exit status in status.
finish() {
    kill -TERM $pid 2>/dev/null
    wait $pid
    echo $? >status
    exit 0
}

# Waits up to 5 s for the program to end by itself and keeps its exit status
# in status; notes the text in err and ends it as finish does when it runs on.
await_exit() { # text
    for _ in $(seq 50); do
        kill -0 $pid 2>/dev/null || break
        sleep 0.1
    done
    if kill -0 $pid 2>/dev/null; then
        echo "$1" >>err
        finish
    fi
    wait $pid
    echo $? >status
}

wid=$(timeout 10 xdotool search --sync --onlyvisible --name '^Kestrane( - .*)?$' | head -1)
[ -n "$wid" ] || { echo "no window" >>err; finish; }
timeout 5 xdotool windowfocus --sync "$wid" 2>/dev/null || xdotool windowfocus "$wid"

# Until a line of the program's log matches: tenths of a second, 100 unless
# given.
wait_for() { # pattern [tenths]
    for _ in $(seq $((${2:-100} * 2))); do
        grep -q "$1" log && return 0
        kill -0 $pid 2>/dev/null || return 1
        sleep 0.05
    done
    echo "timed out waiting for: $1" >>err
    return 1
}

# Screenshots into PNG until its pixel X, Y has one of the colours (as
# ImageMagick names them): up to 20 s.
shoot_until() { # png x y colour...
    local png=$1 x=$2 y=$3 seen colour
    shift 3
    for _ in $(seq 80); do
        if import -window "$wid" "$png" 2>/dev/null; then
            seen=$(/usr/bin/convert "$png" -format '%[pixel:p{'"$x,$y"'}]' info:)
            for colour in "$@"; do
                [ "$seen" = "$colour" ] && return 0
            done
        fi
        kill -0 $pid 2>/dev/null || return 1
        sleep 0.25
    done
    echo "timed out waiting for $png" >>err
    return 1
}

shoot_until_white() { # png x y
    shoot_until "$1" "$2" "$3" white "srgb(255,255,255)"
}

# Screenshots into PNG until the demo ROM's monitor shows its prompt: the ">"
# in row 12, column 0, the picture being shown at twice its size.
shoot_until_prompt() { # png
    shoot_until_white "$1" 4 192
}

# The title, into FILE, once it has changed to match: up to 5 s.
title_until() { # file pattern
    for _ in $(seq 50); do
        xdotool getwindowname "$wid" >"$1"
        grep -Eq "$2" "$1" && return 0
        sleep 0.1
    done
    echo "timed out waiting for a title like $2" >>err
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

# Escape, then the control menu's Quit, which ends the program by itself; the
# menu reads Q from the key queue once it is on the text screen. Waits for the
# end as await_exit does.
quit_through_menu() { # text if it runs on
    type_keys Escape
    sleep 0.5
    type_keys q
    await_exit "$1"
}
