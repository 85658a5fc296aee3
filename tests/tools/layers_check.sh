#!/usr/bin/env bash
# Each layer's view of the tree (build/layers/NAME, what its sources are
# compiled against) holds its own folder and those below it, and nothing
# else: a header of the layer compiles there, one from above or beside it
# does not. Usage: layers_check.sh COMPILER LAYERS_DIR
set -u
compiler=$1
layers=$2
failed=0
probe=$(mktemp --suffix=.cpp)
trap 'rm -f "$probe"' EXIT

# layer: headers it may include (one word), and headers it must not reach.
check() {
    local layer=$1 allowed=$2 header
    shift 2
    for header in $allowed; do
        printf '#include "%s"\n' "$header" >"$probe"
        if ! "$compiler" -std=c++17 -fsyntax-only -I "$layers/$layer" "$probe" 2>/dev/null; then
            echo "FAIL: $layer cannot include $header"
            failed=1
        fi
    done
    for header in "$@"; do
        printf '#include "%s"\n' "$header" >"$probe"
        if "$compiler" -std=c++17 -fsyntax-only -I "$layers/$layer" "$probe" 2>/dev/null; then
            echo "FAIL: $layer can include $header"
            failed=1
        fi
    done
}

# The host's services each layer uses, and those it has no business with:
# only the machine and the frontend above it reach the host's input and
# audio, only the frontend its window, console and sockets; the chips never
# read the text screen's keys, the toolkit never the machine's keys nor the
# sound, the processor nothing of the host. The machine never sees the
# frontend.
check record record/record.h util/json.h platform/video.h hardware/pia.h
check util "util/json.h util/key_value.h util/paths.h util/utf8.h" \
    record/record.h platform/video.h platform/files.h hardware/pia.h machine/machine.h
check hardware "hardware/pia.h util/utf8.h platform/video.h platform/files.h" \
    cpu/cpu.h ui/windows.h cassette/k7.h machine/machine.h platform/host.h \
    platform/audio.h platform/input.h \
    platform/lifecycle.h platform/text_input.h platform/console.h platform/local_socket.h
check ui "ui/windows.h util/utf8.h platform/lifecycle.h platform/video.h platform/text_input.h platform/files.h platform/system.h" \
    hardware/pia.h cpu/cpu.h machine/machine.h platform/host.h \
    platform/audio.h platform/input.h platform/console.h platform/local_socket.h
check cpu cpu/cpu.h cassette/k7.h debugger/desass.h ui/windows.h machine/machine.h platform/host.h \
    platform/video.h platform/audio.h platform/input.h platform/files.h platform/lifecycle.h
check cassette "cassette/k7.h platform/files.h platform/system.h" \
    debugger/desass.h ui/windows.h machine/machine.h platform/host.h \
    platform/video.h platform/audio.h platform/input.h platform/lifecycle.h
check debugger "debugger/desass.h platform/console.h platform/text_input.h platform/video.h platform/files.h" \
    cassette/k7.h ui/windows.h machine/machine.h platform/host.h \
    platform/audio.h platform/input.h platform/local_socket.h
check machine "machine/machine.h util/json.h platform/audio.h platform/input.h platform/files.h" \
    frontend/frame_loop.h frontend/host_keys.h frontend/control.h \
    platform/lifecycle.h platform/text_input.h platform/console.h platform/local_socket.h \
    platform/host.h platform/headless/headless.h platform/sdl/pads.h \
    platform/libretro/libretro_host.h
check frontend "frontend/frame_loop.h machine/machine.h util/json.h platform/local_socket.h platform/console.h" \
    platform/host.h platform/headless/headless.h platform/sdl/pads.h \
    platform/libretro/libretro_host.h
[ $failed -eq 0 ] && echo "every layer sees only itself and what lies below"
exit $failed
