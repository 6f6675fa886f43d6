#!/usr/bin/env bash
# The split packages installed over the single package lumetra 0.1.0 that came before them
# (62f2b15b and earlier), as a user who had it meets them. The old package is made again from its
# file list (lumetra-0.1.0.files beside this script, with placeholder contents) and installed;
# then the packages of the folder go in with the README's line, `apt-get install ./*.deb`. Every
# one of them must end up installed, `dpkg --audit` must find nothing, `lumetra --version` must
# run, and the libraries, headers and udev rule must belong to the new packages. Everything is
# purged at the end, whatever the result.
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
version="$(dpkg-deb -f "$packages/$(cd "$packages" && ls lumetra_*.deb | head -1)" Version)"
work="$(mktemp -d)"

# One install at a time: the install test of other trees installs the same packages.
exec 9> /var/lock/lumetra-install-test.lock
flock 9
ours() { dpkg-query -W -f '${Package} ${db:Status-Status}\n' 'lumetra' 'lumetra-*' 'libkorvex-*' 2>/dev/null |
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
  rm -rf "$work"
}
trap purge EXIT

# The single package, laid out as it was.
old="$work/lumetra-0.1.0"
multiarch="$(dpkg-architecture -qDEB_HOST_MULTIARCH)"
architecture="$(dpkg --print-architecture)"
while read -r kind path target; do
  [[ -z "$kind" || "$kind" == \#* ]] && continue
  path="$old/${path//@MULTIARCH@/$multiarch}"
  mkdir -p "$(dirname "$path")"
  case "$kind" in
    file) echo "a file of lumetra 0.1.0" > "$path" ;;
    link) ln -s "$target" "$path" ;;
  esac
done < "$here/lumetra-0.1.0.files"
mkdir "$old/DEBIAN"
cat > "$old/DEBIAN/control" << EOF
Package: lumetra
Version: 0.1.0
Architecture: $architecture
Maintainer: Lumetra developers <lumetra@example.org>
Section: science
Priority: optional
Description: measuring application for oscilloscopes and function generators
EOF
echo "activate-noawait ldconfig" > "$old/DEBIAN/triggers"
dpkg-deb --root-owner-group --build "$old" "$work/lumetra_0.1.0_$architecture.deb" > /dev/null
dpkg -i "$work/lumetra_0.1.0_$architecture.deb" > "$work/old.log" 2>&1 || { cat "$work/old.log"; exit 1; }

failures=()
names=()
for deb in "${debs[@]}"; do names+=("$(dpkg-deb -f "$deb" Package)"); done
if ! DEBIAN_FRONTEND=noninteractive apt-get install -y "${debs[@]}" > "$work/apt.log" 2>&1; then
  failures+=("apt-get install of the packages over lumetra 0.1.0 failed: $(grep -E '^(E|dpkg): ' "$work/apt.log" | head -5 || true)")
fi
for name in "${names[@]}"; do
  status="$(dpkg-query -W -f '${db:Status-Status} ${Version}' "$name" 2>/dev/null || true)"
  [[ "$status" == "installed $version" ]] || failures+=("$name is \"$status\", not installed at $version")
done
audit="$(dpkg --audit 2>&1)"
[[ -z "$audit" ]] || failures+=("dpkg --audit: $audit")
shown="$(lumetra --version 2>&1)" || failures+=("lumetra --version failed: $shown")
[[ "$shown" == "lumetra $version" ]] || failures+=("lumetra --version printed \"$shown\"")
for path in "/usr/lib/$multiarch/libkorvex-hw.so.1.5.6" /usr/include/libkorvex-core.h \
  /usr/lib/udev/rules.d/70-lumetra-instruments.rules; do
  owner="$(dpkg -S "$path" 2>/dev/null | cut -d: -f1 || true)"
  [[ -n "$owner" && "$owner" != lumetra ]] || failures+=("$path belongs to \"$owner\"")
done

if ((${#failures[@]})); then
  printf '%s\n' "${failures[@]}"
  exit 1
fi
echo "the ${#debs[@]} packages of $version installed over lumetra 0.1.0"
