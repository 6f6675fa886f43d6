#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs the Debian packages listed in debian-packages.txt that are not yet installed.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
mapfile -t wanted < <(grep -v '^\s*#' "$here/debian-packages.txt" | grep -v '^\s*$')
missing=()
for pkg in "${wanted[@]}"; do
  # A package whose triggers another install has just set off is installed all the same.
  if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -qE "install ok (installed|triggers-pending|triggers-awaited)"; then
    missing+=("$pkg")
  fi
done
if ((${#missing[@]})); then
  echo "setup: installing ${missing[*]}"
  sudo_cmd=()
  if [[ $(id -u) -ne 0 ]]; then sudo_cmd=(sudo); fi
  "${sudo_cmd[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# The udev rule that lets the user at the machine open the instruments (README, "USB access").
# System folders are left to the package (lib/udev/rules.d) and to the user: a copy in
# /etc/udev/rules.d would shadow the packaged rule of the same name and outlive its purge, still
# granting the instruments. So the set-up only says how to install it where it is missing.
rule="$(cd "$here/.." && pwd)/packaging/udev/70-lumetra-instruments.rules"
name="$(basename "$rule")"
if [[ -d /etc/udev || -d /usr/lib/udev ]] && ! cmp -s "$rule" "/etc/udev/rules.d/$name" \
  && ! cmp -s "$rule" "/usr/lib/udev/rules.d/$name"; then
  echo "setup: USB instruments need the udev rule $name (README, \"USB access\"); to install it:"
  echo "  sudo install -m 0644 $rule /etc/udev/rules.d/ && sudo udevadm control --reload-rules"
fi
