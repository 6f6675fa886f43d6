#!/usr/bin/env bash
# Two package builds of one tree in two folders of different names and depths give byte-identical
# packages, and no packaged file (the -dbgsym packages' included) names either folder: a build
# folder's name that stays behind in a file (a run path's string, a source path in debug
# information) makes the packages differ with the folder they were built in.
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
for folder in "$first" "$second"; do
  started=$SECONDS
  "$root/scripts/package.sh" "$folder" > /dev/null
  echo "rebuild.sh: built in $folder in $((SECONDS - started)) s"
done

failures=()
names() { (cd "$1" && ls ./*.deb | sed 's|^\./||'); }
[[ "$(names "$first")" == "$(names "$second")" ]] ||
  failures+=("the builds made other packages: $(names "$first" | tr '\n' ' ')/ $(names "$second" | tr '\n' ' ')")
for deb in $(names "$first"); do
  [[ -f "$second/$deb" ]] || continue
  cmp -s "$first/$deb" "$second/$deb" && continue
  # The files inside that differ, so that the cause can be found.
  mkdir -p "$work/x1" "$work/x2"
  dpkg-deb -x "$first/$deb" "$work/x1/$deb"
  dpkg-deb -x "$second/$deb" "$work/x2/$deb"
  differing="$(diff -rq "$work/x1/$deb" "$work/x2/$deb" | sed "s|$work/x1/$deb||g; s|$work/x2/$deb||g" | head -5 || true)"
  failures+=("$deb differs between the two builds: ${differing:-in its control data}")
done
for folder in "$first" "$second"; do
  for deb in "$folder"/*.deb; do
    unpacked="$work/contents/$(basename "$deb")"
    mkdir -p "$unpacked"
    dpkg-deb -x "$deb" "$unpacked"
    # The debug information names sources relative to the tree (./obj-<multiarch>/...), the
    # programs and libraries not even so.
    patterns=(-e "$first" -e "$second" -e /tmp/lumetra-package-build)
    [[ "$deb" == *-dbgsym_* ]] || patterns+=(-e "obj-$(dpkg-architecture -qDEB_HOST_MULTIARCH)")
    named="$(grep -rlaF "${patterns[@]}" "$unpacked" | head -3 || true)"
    [[ -z "$named" ]] || failures+=("$(basename "$deb") names a build folder in ${named//$unpacked/}")
    rm -rf "$unpacked"
  done
done

if ((${#failures[@]})); then
  printf '%s\n' "${failures[@]}"
  exit 1
fi
echo "rebuild.sh: $(names "$first" | wc -l) packages, byte-identical from both folders, naming neither"
