#!/usr/bin/env bash
# Builds the Debian packages, as a Debian maintainer does, from packaging/debian: the libraries by
# soname (libkorvex-core0.17 ...), libkorvex-dev and lumetra, in out/package/ (or the folder given
# as the first argument), with the build's log. dpkg-buildpackage builds in a copy of the
# project's tree, with packaging/debian as its debian/ folder, so that nothing is written into the
# project's tree. The copy lies in one folder whatever the output folder, as the field's
# reproducible builds do: GCC's debug information (its variables' location lists) changes with
# the source folder's path, though no path stays in it, and the packages would differ with it.
# One package build at a time on the machine, then.
# Usage: scripts/package.sh [<output folder>]
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
out="$(mkdir -p "${1:-$root/out/package}" && cd "${1:-$root/out/package}" && pwd)"
rm -rf "$out/source" "$out"/*.deb "$out"/*.changes "$out"/*.buildinfo
version="$(sed -n 's/^project(Lumetra VERSION \([0-9.]*\).*/\1/p' "$root/CMakeLists.txt")"
build=/tmp/lumetra-package-build
exec 8> /tmp/lumetra-package-build.lock
flock 8
rm -rf "$build"
trap 'rm -rf "$build"' EXIT
source="$build/lumetra-$version"
mkdir -p "$source"
# A copy, not links: the install step copies a linked folder as the link.
tar -C "$root" --exclude=./out --exclude=./.git -cf - . | tar -C "$source" -xf -
cp -r "$root/packaging/debian" "$source/debian"
sed "s/@PROJECT_VERSION@/$version/" "$root/packaging/debian/changelog.in" > "$source/debian/changelog"
rm "$source/debian/changelog.in"
jobs="${LUMETRA_JOBS:-$(nproc)}"
# debhelper gives the build a HOME of its own, and with it an empty compiler cache: the build uses
# the machine's cache and its size, so that it compiles again only what changed since the last
# package build. No base folder: the cache would hand the compiler relative paths, and the debug
# information would differ from a build without the cache.
if command -v ccache > /dev/null; then
  CCACHE_DIR="$(ccache -k cache_dir)" CCACHE_MAXSIZE="$(ccache -k max_size)"
  export CCACHE_DIR CCACHE_MAXSIZE CCACHE_BASEDIR=
fi
cd "$source"
DEB_BUILD_OPTIONS="nocheck parallel=$jobs" dpkg-buildpackage -b -us -uc > "$out/build.log" 2>&1 \
  || { tail -50 "$out/build.log"; exit 1; }
mv "$build"/*.deb "$build"/*.changes "$build"/*.buildinfo "$out"
ls "$out"/*.deb
