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

# layer: a header it may include, and headers it must not reach.
check() {
    local layer=$1 allowed=$2
    shift 2
    printf '#include "%s"\n' "$allowed" >"$probe"
    if ! "$compiler" -std=c++17 -fsyntax-only -I "$layers/$layer" "$probe" 2>/dev/null; then
        echo "FAIL: $layer cannot include $allowed"
        failed=1
    fi
    for header in "$@"; do
        printf '#include "%s"\n' "$header" >"$probe"
        if "$compiler" -std=c++17 -fsyntax-only -I "$layers/$layer" "$probe" 2>/dev/null; then
            echo "FAIL: $layer can include $header"
            failed=1
        fi
    done
}

check record record/record.h platform/platform.h hardware/pia.h util/json.h
check util util/json.h record/record.h platform/platform.h hardware/pia.h machine/machine.h
check hardware hardware/pia.h cpu/cpu.h ui/windows.h cassette/k7.h machine/machine.h platform/host.h
check ui ui/windows.h hardware/pia.h cpu/cpu.h machine/machine.h platform/host.h
check cpu cpu/cpu.h cassette/k7.h debugger/desass.h ui/windows.h machine/machine.h platform/host.h
check cassette cassette/k7.h debugger/desass.h ui/windows.h machine/machine.h platform/host.h
check debugger debugger/desass.h cassette/k7.h ui/windows.h machine/machine.h platform/host.h
check machine machine/machine.h platform/host.h platform/headless/headless.h
[ $failed -eq 0 ] && echo "every layer sees only itself and what lies below"
exit $failed
