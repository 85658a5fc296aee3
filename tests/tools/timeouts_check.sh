#!/usr/bin/env bash
# Lists the tests of the build tree that have no timeout of their own: a
# hang there would stall the whole suite instead of failing by name.
# Usage: timeouts_check.sh CTEST BUILD_DIR
set -eu
"$1" --test-dir "$2" --show-only=json-v1 | python3 -c '
import json, sys
tests = json.load(sys.stdin)["tests"]
bare = [t["name"] for t in tests
        if not any(p["name"] == "TIMEOUT" and float(p["value"]) > 0
                   for p in t.get("properties", []))]
for name in bare:
    print("no timeout:", name)
print(len(tests) - len(bare), "of", len(tests), "tests have a timeout")
sys.exit(1 if bare or not tests else 0)
'
