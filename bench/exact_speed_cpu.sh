#!/usr/bin/env bash
# CPU use of the program at exact speed, measured with /usr/bin/time: runs
# build/kestrane on the demo ROM for SECONDS (60 by default), then asks it to
# quit with SIGTERM, and prints user + system time as a share of one core.
# With --window it runs in a real window under xvfb-run; otherwise with SDL's
# dummy video driver. Sound goes to SDL's dummy driver either way.
# Usage: bench/exact_speed_cpu.sh [SECONDS] [--window]   (goal: below 10 %)
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
seconds=${1:-60}
window=${2:-}
program="$root/build/kestrane"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
cp "$root/rom/kestrane.rom" "$work/mo5.rom"
cd "$work"
export SDL_AUDIODRIVER=dummy
# time outside timeout: the program's rusage reaches time through timeout,
# and the SIGTERM goes to the program alone.
run=(/usr/bin/time -f '%U %S %e' -o times timeout --preserve-status -s TERM "$seconds" "$program")
if [ "$window" = --window ]; then
    xvfb-run -a -s '-screen 0 1024x768x24' "${run[@]}" </dev/null >/dev/null 2>err
else
    SDL_VIDEODRIVER=dummy "${run[@]}" </dev/null >/dev/null 2>err
fi
read -r user system elapsed <times
awk -v u="$user" -v s="$system" -v e="$elapsed" \
    'BEGIN { printf "user %.2f s, system %.2f s over %.1f s: %.1f %% of one core\n", u, s, e, 100 * (u + s) / e }'
