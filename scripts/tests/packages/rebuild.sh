#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Two package builds of one tree, from two copies of it in folders of different names and depths,
# into two output folders of different names and depths, give byte-identical packages, and no
# packaged file (the -dbgsym packages' included) names any of the four folders: a folder's name
# that stays behind in a file (a run path's string, a source path in debug information) makes the
# packages differ with the folder they were built in. Every program and library carries a 20-byte
# build id, and its -dbgsym package holds the debug file of that id, whose units name their
# folders relative to the tree.
# Usage: scripts/tests/packages/rebuild.sh [<empty work folder>] (default out/rebuild); each build
# is scripts/package.sh's, with LUMETRA_JOBS jobs.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../../.." && pwd)"
work="${1:-$root/out/rebuild}"
rm -rf "$work"
mkdir -p "$work"
work="$(cd "$work" && pwd)"
first="$work/a"
second="$work/second/build-of-the-same-tree"
# The second copy of the tree: the files git tracks or would track, as a fresh checkout holds them.
copy="$work/another/checkout"
mkdir -p "$copy"
git -C "$root" ls-files -z --cached --others --exclude-standard |
  tar -C "$root" --null -T - --ignore-failed-read -cf - 2> /dev/null | tar -C "$copy" -xf -
for build in "$root $first" "$copy $second"; do
  read -r tree folder <<< "$build"
  started=$SECONDS
  "$tree/scripts/package.sh" "$folder" > /dev/null
  echo "rebuild.sh: built from $tree in $folder in $((SECONDS - started)) s"
done

failures=()
names() { (cd "$1" && ls ./*.deb | sed 's|^\./||'); }
# shellcheck source=same-packages.sh
source "$root/scripts/tests/packages/same-packages.sh"
while IFS= read -r difference; do failures+=("$difference"); done < <(same_packages "$first" "$second" "$work" || true)
contents="$work/contents"
for folder in "$first" "$second"; do
  for deb in "$folder"/*.deb; do
    unpacked="$contents/${folder#"$work"/}/$(basename "$deb")"
    mkdir -p "$unpacked"
    dpkg-deb -x "$deb" "$unpacked"
    # The debug information names sources relative to the tree (./obj-<multiarch>/...), the
    # programs and libraries not even so.
    patterns=(-e "$root" -e "$copy" -e "$first" -e "$second")
    [[ "$deb" == *-dbgsym_* ]] || patterns+=(-e "obj-$(dpkg-architecture -qDEB_HOST_MULTIARCH)")
    named="$(grep -rlaF "${patterns[@]}" "$unpacked" | head -3 || true)"
    [[ -z "$named" ]] || failures+=("$(basename "$deb") names a build folder in ${named//$unpacked/}")
  done
done

# The build ids and the debug files of the first build's packages.
unpacked="$contents/${first#"$work"/}"
while IFS= read -r -d '' binary; do
  readelf -h "$binary" > /dev/null 2>&1 || continue
  shown="${binary#"$unpacked"/}"
  id="$(readelf -n "$binary" | sed -n 's/^ *Build ID: //p')"
  if [[ ! "$id" =~ ^[0-9a-f]{40}$ ]]; then
    failures+=("$shown has the build id \"$id\", not 20 bytes")
    continue
  fi
  debug="$(echo "$unpacked"/*-dbgsym_*/usr/lib/debug/.build-id/"${id:0:2}/${id:2}.debug")"
  if [[ ! -f "$debug" ]]; then
    failures+=("no -dbgsym package holds the debug file of $shown (.build-id/${id:0:2}/${id:2}.debug)")
    continue
  fi
  # Each unit's folder is the tree's "." (the prefix map's) or a folder below it.
  absolute="$(readelf --debug-dump=info --dwarf-depth=1 "$debug" 2>/dev/null |
                sed -n 's/.*DW_AT_comp_dir.*: \(\/.*\)$/\1/p' | sort -u | head -3)"
  [[ -z "$absolute" ]] || failures+=("the debug information of $shown names the folders $(tr '\n' ' ' <<< "$absolute")")
done < <(find "$unpacked" -type f \( -path '*/usr/bin/*' -o -name '*.so.*' \) -not -path '*/usr/lib/debug/*' -print0)

if ((${#failures[@]})); then
  printf '%s\n' "${failures[@]}"
  exit 1
fi
echo "rebuild.sh: $(names "$first" | wc -l) packages, byte-identical from both trees and folders, naming none of them," \
  "every program and library with its 20-byte build id's debug file"
