#!/usr/bin/env bash
# Sets up a fresh Debian 12 machine, builds Lumetra and runs the main demonstration.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
"$root/scripts/setup.sh"
mkdir -p "$root/out"
"$root/scripts/build.sh" "$root/out/release" > "$root/out/build.log" 2>&1 || { tail -50 "$root/out/build.log"; exit 1; }
exec "$root/out/release/examples/lumetra_demo_value_table"
