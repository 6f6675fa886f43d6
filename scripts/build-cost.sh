#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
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
import re, signal, sys
signal.signal(signal.SIGPIPE, signal.SIG_DFL)  # quiet when a pager or head stops reading
log, rows = sys.argv[1], int(sys.argv[2])
steps = {}
with open(log) as f:
    for line in f:
        parts = line.rstrip('\n').split('\t')
        if line.startswith('#') or len(parts) < 4:
            continue
        steps[parts[3]] = (int(parts[1]) - int(parts[0])) / 1000.0

def kind(output):
    if re.search(r'-(tests?|seeds)(\.dir/|$)|/tests/', output):
        return 'tests'
    if re.search(r'-bench(\.dir/|$)', output):
        return 'benchmarks'
    if output.startswith(('tools/', 'examples/')):
        return 'tools and examples'
    return 'libraries and application'

def step(output):
    if output.endswith('.o'):
        return 'compile'
    if output.endswith('.gch'):
        return 'precompiled headers'
    if re.search(r'(\.a|\.so[.0-9]*|/[^/.]+)$', output) and '_autogen' not in output and 'CMakeFiles' not in output:
        return 'link'
    return 'generate'

total = sum(steps.values())
def table(title, key):
    sums = {}
    for output, seconds in steps.items():
        sums[key(output)] = sums.get(key(output), 0.0) + seconds
    print(title)
    for name in sorted(sums, key=sums.get, reverse=True):
        print(f"  {name:<26} {sums[name]:9.1f} s  {100 * sums[name] / total if total else 0:5.1f} %")

print(f"{len(steps)} steps, {total:.1f} s in all")
table("by what they build:", kind)
table("by kind of step:", step)
print(f"the {min(rows, len(steps))} most expensive:")
for output, seconds in sorted(steps.items(), key=lambda s: s[1], reverse=True)[:rows]:
    print(f"  {seconds:8.1f} s  {output}")
PY
