#!/usr/bin/env bash
# Builds the program alone into WORK/tree, as a packager does
# (-DKESTRANE_TESTS=OFF): node, npx and npm are hidden from PATH, and
# GoogleTest, Capstone (found through pkg-config) and Google Benchmark are
# disabled, so that the build fails if it needs any of them. The libretro
# core is left out too: it is no part of the program, and the tested build
# makes and installs it.
# Usage: packaging_build.sh SOURCE_DIR WORK
set -euo pipefail
source_dir=$1
work=$2
rm -rf "$work"
mkdir -p "$work/hidden"
for tool in node nodejs npx npm; do
    printf '#!/bin/sh\necho "%s is hidden from the packaging build" >&2\nexit 127\n' "$tool" \
        >"$work/hidden/$tool"
    chmod +x "$work/hidden/$tool"
done
export PATH="$work/hidden:$PATH"

"${CMAKE:-cmake}" -S "$source_dir" -B "$work/tree" -DCMAKE_BUILD_TYPE=Release -DKESTRANE_TESTS=OFF \
    -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON -DCMAKE_DISABLE_FIND_PACKAGE_PkgConfig=ON \
    -DCMAKE_DISABLE_FIND_PACKAGE_benchmark=ON -DKESTRANE_LIBRETRO=OFF --no-warn-unused-cli \
    >"$work/configure.log"
"${CMAKE:-cmake}" --build "$work/tree" -j 4 >"$work/build.log" 2>&1 || {
    cat "$work/build.log" >&2
    exit 1
}

fail() {
    echo "packaging build: $*" >&2
    exit 1
}
[ -x "$work/tree/kestrane" ] || fail "no program in $work/tree"
targets=$("${CMAKE:-cmake}" --build "$work/tree" --target help)
for target in kestrane_tests kestrane_headless demo_rom; do
    if grep -qw "$target" <<<"$targets"; then fail "the build without tests still has $target"; fi
done
# Warnings on, as errors only when asked for.
commands="$work/tree/compile_commands.json"
grep -q -- '-Wall -Wextra' "$commands" || fail "the program is built without warnings"
if grep -q -- '-Werror' "$commands"; then fail "-Werror without KESTRANE_WERROR"; fi
echo "packaging build: the program alone built in $work/tree"
