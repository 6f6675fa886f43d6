#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Makes the README's picture: the main window with the demo desktop's instrument measuring,
# shown on a virtual X display and saved as docs/main-window.png (a few colours, so it stays
# small). Needs the packages xvfb, xdotool and imagemagick beside the main command's set-up.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
for tool in Xvfb xdotool import convert; do
  command -v "$tool" >/dev/null || { echo "screenshot.sh: needs $tool (apt-get install xvfb xdotool imagemagick)"; exit 1; }
done
"$root/scripts/setup.sh"
"$root/scripts/build.sh" "$root/out/release" -DLUMETRA_BUILD_EXAMPLES=ON -- lumetra lumetra_demo_desktop \
  > "$root/out/screenshot-build.log" 2>&1 || { tail -50 "$root/out/screenshot-build.log"; exit 1; }

work="$(mktemp -d)"
display=":$((90 + RANDOM % 100))"
cleanup() {
  kill "${app:-}" "${xvfb:-}" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
"$root/out/release/examples/lumetra_demo_desktop" "$work/desk.kxs" > /dev/null
# A settled user's settings: no first-run questions in front of the window.
mkdir -p "$work/config/Lumetra"
printf '[ApplicationGeneral]\nMultiple instances=1\n[CheckForUpdates]\nEnabled=0\n[UsageStatistics]\nEnabled=0\n' \
  > "$work/config/Lumetra/lumetra.ini"
Xvfb "$display" -screen 0 1400x900x24 -nolisten tcp > /dev/null 2>&1 &
xvfb=$!
sleep 1
export DISPLAY="$display"
XDG_CONFIG_HOME="$work/config" "$root/out/release/app/main/lumetra" -d "$work/desk.kxs" > /dev/null 2>&1 &
app=$!
window=""
for _ in $(seq 50); do
  window="$(xdotool search --onlyvisible --name '^Lumetra' 2>/dev/null | head -1 || true)"
  [[ -n "$window" ]] && break
  sleep 0.2
done
[[ -n "$window" ]] || { echo "screenshot.sh: the main window did not appear"; exit 1; }
# The box about the demo instrument that stands in for the saved one is answered first. A bare X
# server has no window manager to activate windows, so the box gets the focus directly.
sleep 2
for box in $(xdotool search --onlyvisible --name '.' 2>/dev/null); do
  [[ "$box" == "$window" ]] && continue
  xdotool windowfocus --sync "$box" 2>/dev/null && xdotool key Return 2>/dev/null || true
done
sleep 0.5
[[ "$(xdotool search --onlyvisible --name '.' 2>/dev/null | wc -l)" == 1 ]] \
  || { echo "screenshot.sh: a box stays in front of the main window"; exit 1; }
xdotool windowmove "$window" 0 0 windowsize "$window" 1280 800
sleep 4  # a few records at the new size
mkdir -p "$root/docs"
import -window "$window" "$work/shot.png"
convert "$work/shot.png" -colors 64 -strip "$root/docs/main-window.png"
echo "screenshot.sh: wrote $root/docs/main-window.png ($(stat -c %s "$root/docs/main-window.png") bytes)"
