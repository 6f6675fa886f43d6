#!/usr/bin/env bash
# Builds the Debian package out/package/lumetra_<version>_<architecture>.deb: the install step
# of a build below /usr (the libraries in the multiarch folder, no run paths), without tests.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
mkdir -p "$root/out"
"$root/scripts/build.sh" "$root/out/package" -DCMAKE_INSTALL_PREFIX=/usr -DLUMETRA_BUILD_TESTS=OFF \
  -DLUMETRA_BUILD_BENCH=OFF -DLUMETRA_BUILD_EXAMPLES=OFF
cd "$root/out/package"
cpack -G DEB
