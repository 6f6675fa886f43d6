#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The packages installed over the ones that came before them, and the way back, as a user who had
# them meets them, with the README's own lines ("Installing"): its install lines for the program,
# the development files and the debug information, and its line that goes back to lumetra 0.1.0.
# 1. Over the single package lumetra 0.1.0 (62f2b15b and earlier), made again from its file list
#    (lumetra-0.1.0.files beside this script, with placeholder contents): every package ends up
#    installed, `dpkg --audit` finds nothing, `lumetra --version` runs, and the libraries, headers
#    and udev rule belong to the new packages.
# 2. Back to lumetra 0.1.0: it is installed whole (every file of its list, with its contents), none
#    of the new packages is left, and `dpkg --audit` and `dpkg --verify` find nothing.
# 3. Over libkorvex-usb0.8 0.2.0, which held the udev rule (libkorvex-usb0.8-0.2.0.files): the rule
#    belongs to libkorvex-usb-udev; back to that libkorvex-usb0.8, the rule is still there, its own.
# Everything is purged at the end, whatever the result.
# Usage: scripts/tests/packages/upgrade.sh [<folder of the packages>] (default out/package, as
# scripts/package.sh leaves them); as root, one install at a time on the machine. Exit 77 when
# not root.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
root="$(cd "$here/../../.." && pwd)"
packages="$(cd "${1:-$root/out/package}" && pwd)"
[[ $(id -u) -eq 0 ]] || { echo "upgrade.sh: skipped: installing packages needs root"; exit 77; }
shopt -s nullglob
debs=("$packages"/*.deb)
((${#debs[@]})) || { echo "upgrade.sh: no packages in $packages: build them with scripts/package.sh"; exit 1; }
version="$(dpkg-deb -f "$(echo "$packages"/lumetra_*.deb)" Version)"
work="$(mktemp -d)"

# The README's lines, which name the packages as ./out/package/...: the folder's own in their place.
installing="$(sed -n '/^## Installing/,/^## [^I]/p' "$root/README.md")"
readme_line() {
  local line
  line="$(grep -E "^    sudo apt-get install $1" <<< "$installing" | head -1 || true)"
  [[ -n "$line" ]] || { echo "upgrade.sh: the README has no line \"sudo apt-get install $1...\"" >&2; exit 1; }
  line="${line#    sudo }"
  echo "${line//.\/out\/package\//$packages/}"
}
user_line="$(readme_line './out/package/lumetra_')"
developer_line="$(readme_line './out/package/libkorvex-dev_')"
debug_line="$(readme_line './out/package/\*-dbgsym_')"
back_line="$(readme_line '--allow-downgrades ./lumetra_0.1.0_')"
failures=()
# run_apt <log name> <when> <line>: the line run where the old packages lie, without questions.
run_apt() {
  (cd "$work" && DEBIAN_FRONTEND=noninteractive sh -c "$3 -y -o DPkg::Lock::Timeout=600") > "$work/$1.log" 2>&1 ||
    failures+=("$2: \"$3\" failed: $(grep -E '^(E|dpkg): ' "$work/$1.log" | head -5 || true)")
}

# One install at a time: the install test of other trees installs the same packages.
exec 9> /var/lock/lumetra-install-test.lock
flock 9
# dpkg-query fails when a pattern matches no package, as it does once only lumetra 0.1.0 is left.
ours() { { dpkg-query -W -f '${Package} ${db:Status-Status}\n' 'lumetra' 'lumetra-*' 'libkorvex-*' 2>/dev/null || true; } |
           awk '$2 != "not-installed" { print $1 }'; }
if [[ -n "$(ours)" ]]; then
  echo "upgrade.sh: this machine has $(ours | tr '\n' ' ')installed: purge them first"
  exit 1
fi
purge() {
  local left
  left="$(ours)"
  [[ -z "$left" ]] || dpkg --purge $left > "$work/purge.log" 2>&1 || cat "$work/purge.log"
  # A failed install leaves the triggers it set off pending, which dpkg --audit would name.
  dpkg --configure --pending > "$work/pending.log" 2>&1 || cat "$work/pending.log"
}
trap 'purge; rm -rf "$work"' EXIT

multiarch="$(dpkg-architecture -qDEB_HOST_MULTIARCH)"
architecture="$(dpkg --print-architecture)"
# old_package <name> <version> <file list>: the package laid out as it was, with placeholder
# contents that name the package and the path, in $work.
old_package() {
  local tree="$work/$1-$2" kind path target
  while read -r kind path target; do
    [[ -z "$kind" || "$kind" == \#* ]] && continue
    path="$tree/${path//@MULTIARCH@/$multiarch}"
    mkdir -p "$(dirname "$path")"
    case "$kind" in
      file) echo "$1 $2: ${path#"$tree"/}" > "$path" ;;
      link) ln -s "$target" "$path" ;;
    esac
  done < "$3"
  mkdir "$tree/DEBIAN"
  printf '%s\n' "Package: $1" "Version: $2" "Architecture: $architecture" \
    "Maintainer: Lumetra developers <lumetra@example.org>" "Section: science" "Priority: optional" \
    "Description: the package $1 as version $2 laid it out" > "$tree/DEBIAN/control"
  echo "activate-noawait ldconfig" > "$tree/DEBIAN/triggers"
  dpkg-deb --root-owner-group --build "$tree" "$work/${1}_${2}_$architecture.deb" > /dev/null
}
# whole <name> <version> <file list>: each file of the list is there with its placeholder contents,
# each link with its target.
whole() {
  local kind path target
  while read -r kind path target; do
    [[ -z "$kind" || "$kind" == \#* ]] && continue
    path="/${path//@MULTIARCH@/$multiarch}"
    case "$kind" in
      file) [[ "$(cat "$path" 2>/dev/null)" == "$1 $2: ${path#/}" ]] || failures+=("$path of $1 $2 is missing or not its own") ;;
      link) [[ "$(readlink "$path")" == "$target" ]] || failures+=("the link $path of $1 $2 is missing") ;;
    esac
  done < "$3"
}
installed() {  # installed <name> <version>
  local status
  status="$(dpkg-query -W -f '${db:Status-Status} ${Version}' "$1" 2>/dev/null || true)"
  [[ "$status" == "installed $2" ]] || failures+=("$3: $1 is \"$status\", not installed at $2")
}
owned() {  # owned <path> <owner> <when>
  local owner
  owner="$(dpkg -S "$1" 2>/dev/null | cut -d: -f1 || true)"
  [[ "$owner" == "$2" ]] || failures+=("$3: $1 belongs to \"$owner\", not $2")
}
audited() {
  local audit
  audit="$(dpkg --audit 2>&1)"
  [[ -z "$audit" ]] || failures+=("$1: dpkg --audit: $audit")
}
report() {
  if ((${#failures[@]})); then
    printf '%s\n' "${failures[@]}"
    exit 1
  fi
}

# 1. Over lumetra 0.1.0.
old_package lumetra 0.1.0 "$here/lumetra-0.1.0.files"
dpkg -i "$work/lumetra_0.1.0_$architecture.deb" > "$work/old.log" 2>&1 || { cat "$work/old.log"; exit 1; }
when="over lumetra 0.1.0"
# The user's line installs the program, its libraries and the udev rule, and nothing else.
run_apt user "$when" "$user_line"
for deb in "${debs[@]}"; do dpkg-deb -f "$deb" Package; done | grep -v -e '-dbgsym$' -e '^libkorvex-dev$' | sort > "$work/wanted"
ours | sort > "$work/user-installed"
cmp -s "$work/wanted" "$work/user-installed" ||
  failures+=("$when: the README's user line installed $(tr '\n' ' ' < "$work/user-installed")rather than $(tr '\n' ' ' < "$work/wanted")")
run_apt developer "$when" "$developer_line"
run_apt debug "$when" "$debug_line"
for deb in "${debs[@]}"; do installed "$(dpkg-deb -f "$deb" Package)" "$version" "$when"; done
audited "$when"
shown="$(lumetra --version 2>&1)" || failures+=("$when: lumetra --version failed: $shown")
[[ "$shown" == "lumetra $version" ]] || failures+=("$when: lumetra --version printed \"$shown\"")
owned "/usr/lib/$multiarch/libkorvex-hw.so.1.5.6" libkorvex-hw1.5 "$when"
owned /usr/include/libkorvex-core.h libkorvex-dev "$when"
rule=/usr/lib/udev/rules.d/70-lumetra-instruments.rules
owned "$rule" libkorvex-usb-udev "$when"
report

# 2. Back to lumetra 0.1.0.
when="back to lumetra 0.1.0"
run_apt back "$when" "$back_line"
installed lumetra 0.1.0 "$when"
left="$(ours | grep -vx lumetra || true)"
[[ -z "$left" ]] || failures+=("$when: still installed: $(tr '\n' ' ' <<< "$left")")
whole lumetra 0.1.0 "$here/lumetra-0.1.0.files"
audited "$when"
verified="$(dpkg --verify lumetra 2>&1)"
[[ -z "$verified" ]] || failures+=("$when: dpkg --verify: $verified")
report
purge

# 3. Over libkorvex-usb0.8 0.2.0, which held the udev rule, and back to it.
old_package libkorvex-usb0.8 0.2.0 "$here/libkorvex-usb0.8-0.2.0.files"
dpkg -i "$work/libkorvex-usb0.8_0.2.0_$architecture.deb" > "$work/old-usb.log" 2>&1 || { cat "$work/old-usb.log"; exit 1; }
when="over libkorvex-usb0.8 0.2.0"
run_apt user-over-usb "$when" "$user_line"
installed libkorvex-usb0.8 "$version" "$when"
installed libkorvex-usb-udev "$version" "$when"
owned "$rule" libkorvex-usb-udev "$when"
audited "$when"
report
when="back to libkorvex-usb0.8 0.2.0"
run_apt back-usb "$when" "apt-get install --allow-downgrades ./libkorvex-usb0.8_0.2.0_$architecture.deb"
installed libkorvex-usb0.8 0.2.0 "$when"
whole libkorvex-usb0.8 0.2.0 "$here/libkorvex-usb0.8-0.2.0.files"
audited "$when"
report
echo "upgrade.sh: the packages of $version installed over lumetra 0.1.0 and over libkorvex-usb0.8 0.2.0, and back"
