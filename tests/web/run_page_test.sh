#!/usr/bin/env bash
# The page's test: builds the page in BUILD/web when it is not up to date,
# then runs page_test.mjs on it in headless Chromium.
# Usage: run_page_test.sh BUILD WEB_REFERENCE DEMO_ROM
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$1 reference=$2 rom=$3
jobs=$(nproc)
[ "$jobs" -gt 4 ] && jobs=4
if ! "$here/../../scripts/build-web" "$build" "$jobs"; then
  echo "the page does not build: see $build/web-build.log" >&2
  exit 1
fi
exec node "$here/page_test.mjs" "$build/web" "$reference" "$rom"
