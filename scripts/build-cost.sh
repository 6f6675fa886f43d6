#!/usr/bin/env bash
# Prints what a build's steps cost: the total of their times and the most expensive ones, read
# from the build folder's .ninja_log (the last run of each step counts).
#   scripts/build-cost.sh [build folder] [rows]
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
dir="${1:-$root/out/release}"
rows="${2:-20}"
log="$dir/.ninja_log"
[[ -f "$log" ]] || { echo "build-cost: no $log (a Ninja build writes it)" >&2; exit 1; }
exec python3 - "$log" "$rows" <<'PY'
import os, sys
log, rows = sys.argv[1], int(sys.argv[2])
steps = {}
with open(log) as f:
    for line in f:
        if line.startswith('#'):
            continue
        parts = line.rstrip('\n').split('\t')
        if len(parts) < 4:
            continue
        start, end, output = int(parts[0]), int(parts[1]), parts[3]
        steps[output] = (end - start) / 1000.0
total = sum(steps.values())
groups = {}
for output, seconds in steps.items():
    kind = 'link' if not output.endswith('.o') else 'test code' if '/tests/' in output else 'other code'
    groups[kind] = groups.get(kind, 0.0) + seconds
print(f"{len(steps)} steps, {total:.1f} s in all")
for kind in sorted(groups, key=groups.get, reverse=True):
    print(f"  {kind:<11} {groups[kind]:10.1f} s  {100 * groups[kind] / total if total else 0:5.1f} %")
print(f"the {min(rows, len(steps))} most expensive:")
for output, seconds in sorted(steps.items(), key=lambda s: s[1], reverse=True)[:rows]:
    print(f"  {seconds:8.1f} s  {output}")
PY
