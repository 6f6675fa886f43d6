#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The builds besides the main one, each checked cheaply:
#  - the layout of every C and C++ file (scripts/check-format.sh, a few seconds);
#  - a configure with CMake's default generator, Unix Makefiles, building every target made by a
#    custom command (Make, unlike Ninja, creates no output folder of its own);
#  - a clang build of one application fuzz target, which runs its seeds.
# ci-builds.sh [format|make|fuzz ...]: without arguments all run. LUMETRA_JOBS sets the parallel jobs.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
checks=("$@"); ((${#checks[@]})) || checks=(format make fuzz)
mkdir -p "$root/out"

check_format() { "$root/scripts/check-format.sh"; }

check_make() {
  # A fresh folder each time: an output folder left by an earlier run would hide the fault.
  local dir="$root/out/ci-make"
  rm -rf "$dir"
  mkdir -p "$dir"
  local werror=OFF
  [[ "${LUMETRA_WARNINGS_AS_ERRORS:-0}" == 1 ]] && werror=ON
  cmake -S "$root" -B "$dir" -G "Unix Makefiles" -DCMAKE_BUILD_TYPE=Release -DLUMETRA_BUILD_TESTS=OFF \
    -DLUMETRA_WARNINGS_AS_ERRORS="$werror" \
    -DLUMETRA_BUILD_BENCH=OFF -DLUMETRA_BUILD_EXAMPLES=OFF > "$dir.configure.log" 2>&1 \
    || { cat "$dir.configure.log"; return 1; }
  cmake --build "$dir" -j "${LUMETRA_JOBS:-$(nproc)}" --target lumetra-parameter-database lumetra-texts \
    lumetra-image-strips lumetra-trigger-explanations lumetra-manual-pages
}

check_fuzz() {
  # The task queue's 16-byte swap is linked by every application target; this one links little else.
  "$root/scripts/fuzz.sh" 0 lumetra-core-iff_fuzz
}

for check in "${checks[@]}"; do
  start=$SECONDS
  "check_$check"
  echo "ci-builds: $check passed in $((SECONDS - start)) s"
done
