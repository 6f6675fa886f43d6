#!/usr/bin/env bash
# Installs the Debian packages listed in debian-packages.txt that are not yet installed.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
mapfile -t wanted < <(grep -v '^\s*#' "$here/debian-packages.txt" | grep -v '^\s*$')
missing=()
for pkg in "${wanted[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed"; then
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

# The udev rule that lets the user at the machine open the instruments (README,
# "USB access"). Installed only by root and only where udev keeps rules.
rule="$here/../packaging/udev/70-lumetra-instruments.rules"
installed=/etc/udev/rules.d/70-lumetra-instruments.rules
if [[ -d /etc/udev/rules.d ]] && ! cmp -s "$rule" "$installed"; then
  if [[ $(id -u) -eq 0 ]]; then
    install -m 0644 "$rule" "$installed"
    echo "setup: installed $installed"
    if command -v udevadm >/dev/null && udevadm control --reload-rules 2>/dev/null; then
      udevadm trigger --subsystem-match=usb --attr-match=idVendor=0e36 2>/dev/null || true
    fi
  else
    echo "setup: USB instruments need $installed; run scripts/setup.sh as root to install it (README, \"USB access\")"
  fi
fi
