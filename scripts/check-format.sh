#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Checks that C and C++ files keep the layout of .clang-format.
#
#     check-format.sh [<file>...]
#
# Without arguments it checks every C and C++ file git tracks, except those in a data folder of a
# tests folder (tests/data/, tests/<check>/data/), which keep the layout their tests read: the whole tree takes a few seconds, and a fresh
# clone needs no base commit to compare with. Each file that clang-format would change is printed
# as "<file>: not formatted (clang-format -i <file>)"; the exit code is 1 when there is one.
# LUMETRA_JOBS sets the parallel jobs.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"
command -v clang-format >/dev/null || { echo "check-format: clang-format is not installed" >&2; exit 1; }
files=("$@")
if ((${#files[@]} == 0)); then
  mapfile -t files < <(git ls-files -- '*.c' '*.cpp' '*.h' | grep -Ev '(^|/)tests/(.*/)?data/')
fi
# clang-format names each file it would change in its warnings; "sort -u" keeps one line per file.
unformatted=$(printf '%s\0' "${files[@]}" |
  xargs -0 -n 64 -P "${LUMETRA_JOBS:-$(nproc)}" clang-format --style=file --dry-run 2>&1 |
  sed -n 's/^\(.*\):[0-9]*:[0-9]*: warning: code should be clang-formatted.*/\1/p' | sort -u)
[[ -z "$unformatted" ]] && exit 0
while IFS= read -r file; do echo "$file: not formatted (clang-format -i $file)"; done <<< "$unformatted"
exit 1
