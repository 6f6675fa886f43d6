#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Sets up a fresh Debian 12 machine, builds Lumetra and runs the main demonstration: a desktop
# with a measured record of the demo oscilloscope, opened in the main window beside the demo's
# measurement templates; without a display, converted in a console run to data files, a graph
# image and a desktop file.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
"$root/scripts/setup.sh"
mkdir -p "$root/out"
# What this command runs (the program, the examples that write the desktop and the templates, and
# the text resource file that comes with each) and what the README's install step copies after
# it: the tools, the libraries and the manual pages.
"$root/scripts/build.sh" "$root/out/release" -DLUMETRA_BUILD_TESTS=OFF -DLUMETRA_BUILD_BENCH=OFF \
  -DLUMETRA_BUILD_EXAMPLES=ON -- lumetra lumetra_demo_desktop lumetra_demo_templates lumetra-installed-files \
  > "$root/out/build.log" 2>&1 || { tail -50 "$root/out/build.log"; exit 1; }
demo="$root/out/demo"
rm -rf "$demo"
mkdir -p "$demo"
"$root/out/release/examples/lumetra_demo_desktop" "$demo/desk.kxs"
if [[ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]]; then
  # The demo oscilloscope's measurement templates, where File > Load measurement template finds them.
  "$root/out/release/examples/lumetra_demo_templates"
  exec "$root/out/release/app/main/lumetra" -d "$demo/desk.kxs"
fi
# The conversion's own settings keep the loaded record instead of measuring again.
mkdir -p "$demo/config/Lumetra"
printf '[Instrument]\nStart after load=never\n' > "$demo/config/Lumetra/lumetra.ini"
XDG_CONFIG_HOME="$demo/config" "$root/out/release/app/main/lumetra" -console -d "$demo/desk.kxs" \
  -SaveScp "$demo/scope.csv,ColumnSeparator=Comma" -SaveScp "$demo/scope.wav" -SaveImg "$demo/graph.png" \
  -SaveAll "$demo/run"
ls -l "$demo"/scope.csv "$demo"/scope.wav "$demo"/graph.png "$demo"/run.kxs
