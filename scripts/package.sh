#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the Debian packages, as a Debian maintainer does, from packaging/debian: the libraries by
# soname (libkorvex-core0.17 ...), libkorvex-usb-udev, libkorvex-dev and lumetra, in out/package/
# (or the folder given as the first argument), with the build's log. dpkg-buildpackage builds in
# a copy of the project's tree, with packaging/debian as its debian/ folder, so that nothing is
# written into the project's tree. The copy lies in the output folder (build/lumetra-<version>),
# which is the caller's own: any user can build, and builds into two output folders run side by
# side. The folder's path stays out of the packages: the distribution's flags map it to "." in
# the debug information (dpkg-buildflags' -ffile-prefix-map), and nothing else names it. Nor does
# its length change them: debian/rules keeps GCC's garbage collector, whose runs moved with it, off.
# Usage: scripts/package.sh [<output folder>]
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
out="$(mkdir -p "${1:-$root/out/package}" && cd "${1:-$root/out/package}" && pwd)"
version="$(sed -n 's/^project(Lumetra VERSION \([0-9.]*\).*/\1/p' "$root/CMakeLists.txt")"
packaged="$(dpkg-parsechangelog -l "$root/packaging/debian/changelog" -S Version)"
if [[ "$packaged" != "$version" ]]; then
  echo "package.sh: packaging/debian/changelog is at $packaged, the project at $version:" \
    "add the changelog's entry for $version (dch -v $version)" >&2
  exit 1
fi
# One build at a time into one output folder; the lock is the folder itself.
exec 8< "$out"
flock 8
rm -rf "$out/build" "$out"/*.deb "$out"/*.changes "$out"/*.buildinfo
build="$out/build"
mkdir -m 700 "$build"
trap 'rm -rf "$build"' EXIT
source="$build/lumetra-$version"
mkdir "$source"
# A copy, not links: the install step copies a linked folder as the link. An output folder in
# the tree stays out of its own copy.
excluded=(--exclude=./out --exclude=./.git)
[[ "$out" != "$root"/* ]] || excluded+=("--exclude=./${out#"$root"/}")
tar -C "$root" "${excluded[@]}" -cf - . | tar -C "$source" -xf -
cp -r "$root/packaging/debian" "$source/debian"
jobs="${LUMETRA_JOBS:-$(nproc)}"
# debhelper gives the build a HOME of its own, and with it an empty compiler cache: the build uses
# the caller's cache and its size, so that a build into the same output folder compiles again
# only what changed since the last one. No base folder: the cache would hand the compiler relative
# paths, which the prefix map does not rewrite, and the debug information would differ from a
# build without the cache.
if command -v ccache > /dev/null; then
  CCACHE_DIR="$(ccache -k cache_dir)" CCACHE_MAXSIZE="$(ccache -k max_size)"
  export CCACHE_DIR CCACHE_MAXSIZE CCACHE_BASEDIR=
fi
cd "$source"
DEB_BUILD_OPTIONS="nocheck parallel=$jobs" dpkg-buildpackage -b -us -uc > "$out/build.log" 2>&1 \
  || { tail -50 "$out/build.log"; exit 1; }
mv "$build"/*.deb "$build"/*.changes "$build"/*.buildinfo "$out"
ls "$out"/*.deb
