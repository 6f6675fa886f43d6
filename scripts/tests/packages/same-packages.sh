# SPDX-License-Identifier: GPL-3.0-or-later
# Sourced by rebuild.sh and second-user.sh: same_packages <folder> <other folder> <work folder>
# prints a line for each difference between the packages of two folders (one named in only one
# of them; one whose bytes differ, with the first files inside it that differ, unpacked below the
# work folder so that the cause can be found) and fails when there is one.
same_packages() {
  local first="$1" second="$2" work="$3" deb differing found=0
  local names_first names_second
  names_first="$(cd "$first" && ls ./*.deb | sed 's|^\./||')"
  names_second="$(cd "$second" && ls ./*.deb | sed 's|^\./||')"
  if [[ "$names_first" != "$names_second" ]]; then
    echo "the builds made other packages: $(tr '\n' ' ' <<< "$names_first")/ $(tr '\n' ' ' <<< "$names_second")"
    found=1
  fi
  for deb in $names_first; do
    [[ -f "$second/$deb" ]] || continue
    cmp -s "$first/$deb" "$second/$deb" && continue
    mkdir -p "$work/x1" "$work/x2"
    dpkg-deb -x "$first/$deb" "$work/x1/$deb"
    dpkg-deb -x "$second/$deb" "$work/x2/$deb"
    # On one line, so that each difference stays one line; links compared as links (a -dbgsym
    # package's documentation folder is a link into another package).
    differing="$(diff -rq --no-dereference "$work/x1/$deb" "$work/x2/$deb" |
                   sed "s|$work/x1/$deb||g; s|$work/x2/$deb||g" | head -5 | paste -sd ';' | sed 's/;/; /g' || true)"
    echo "$deb differs between the two builds: ${differing:-in its control data}"
    found=1
  done
  return "$found"
}
