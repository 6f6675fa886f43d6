#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Configures and builds one build tree: build.sh <build-dir> [cmake options...] [-- targets...]
# Without "--", everything the configuration holds is built; a "--" with no targets after it only
# configures.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
dir="$1"; shift
options=()
while (($#)) && [[ "$1" != "--" ]]; do options+=("$1"); shift; done
configure_only=0
if (($#)); then shift; (($#)) || configure_only=1; fi
targets=()
for target in "$@"; do targets+=(--target "$target"); done
jobs="${LUMETRA_JOBS:-$(nproc)}"
# The compiler cache keys its results by paths relative to the tree, so that a build of another
# copy of the tree (a fresh clone, the install test's) finds the results of this one.
export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$root}"
# Ninja where installed (scripts/setup.sh installs it), CMake's default generator otherwise; a
# build folder keeps the generator it was made with.
generator=()
if [[ ! -f "$dir/CMakeCache.txt" ]] && command -v ninja >/dev/null; then generator=(-G Ninja); fi
# LUMETRA_WARNINGS_AS_ERRORS=1 (set by CI) stops the build at a warning; said on every configure,
# so that a folder once built by CI builds as the user asks the next time.
werror=OFF
[[ "${LUMETRA_WARNINGS_AS_ERRORS:-0}" == 1 ]] && werror=ON
# The configure log lies beside the build folder: on a fresh clone nothing has made out/ yet.
mkdir -p "$(dirname "$dir")"
cmake -S "$root" -B "$dir" "${generator[@]}" -DCMAKE_BUILD_TYPE="${LUMETRA_BUILD_TYPE:-Release}" \
  -DLUMETRA_WARNINGS_AS_ERRORS="$werror" "${options[@]}" \
  > "$dir.configure.log" 2>&1 || { cat "$dir.configure.log"; exit 1; }
((configure_only)) && exit 0
cmake --build "$dir" -j "$jobs" "${targets[@]}"
