#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# scripts/build.sh configures a build folder whose parent does not exist yet (out/release on a
# fresh clone): it makes the parent, where the configure log goes. A stand-in cmake on the path
# keeps the check to the script itself.
# Usage: check_fresh_parent.sh <source folder> <empty work folder>
set -u
source_dir=$(cd "$1" && pwd)
work=$2
mkdir -p "$work/bin"
printf '#!/bin/sh\necho "cmake $*"\n' > "$work/bin/cmake"
chmod +x "$work/bin/cmake"
if ! PATH="$work/bin:$PATH" "$source_dir/scripts/build.sh" "$work/out/release" -- > "$work/build.log" 2>&1; then
  echo "scripts/build.sh failed on a build folder whose parent is missing:"
  cat "$work/build.log"
  exit 1
fi
[[ -s "$work/out/release.configure.log" ]] || { echo "no configure log beside the build folder"; exit 1; }
echo "scripts/build.sh makes the build folder's parent"
