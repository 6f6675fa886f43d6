#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The package build of a second user on the machine, beside this user's: while a package build of
# this user (root) stands in its dpkg-buildpackage step (a stand-in that waits, so that whatever
# the build holds, folders and locks, stays held), a throwaway account builds the packages from a
# copy of the tree of its own into a folder of its own, with runuser (or setpriv). Its build must
# end with its packages while the first still stands, and the first build's folder must be its
# own alone (mode 700). The second user's packages must be byte-identical to those of a folder
# built from this tree by this user, in another folder.
# Usage: scripts/tests/packages/second-user.sh <folder of packages built from this tree> [<folder
# to keep the second user's packages in>]; as root, with LUMETRA_JOBS jobs. Exit 77 when not root
# or when the machine has neither runuser nor setpriv.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../../.." && pwd)"
if [[ $# -lt 1 || $# -gt 2 ]] || ! compgen -G "$1/*.deb" > /dev/null; then
  echo "usage: second-user.sh <folder of packages built from this tree, as scripts/package.sh <folder>" \
    "leaves them> [<folder to keep the second user's packages in>]" >&2
  exit 2
fi
reference="$(cd "$1" && pwd)"
kept="${2:-}"
skip() { echo "second-user.sh: skipped: $1"; exit 77; }
[[ $(id -u) -eq 0 ]] || skip "making a second user needs root"
if command -v runuser > /dev/null; then
  as_user() { runuser -u "$user" -- "$@"; }
elif command -v setpriv > /dev/null; then
  as_user() { setpriv --reuid="$user" --regid="$user" --init-groups -- "$@"; }
else
  skip "the machine has neither runuser nor setpriv"
fi
command -v useradd > /dev/null || skip "the machine has no useradd"

work="$(mktemp -d)"
chmod 755 "$work"
user="lumetra-build-$$"
useradd --system --user-group --no-create-home --home-dir "$work/user/home" --shell /usr/sbin/nologin "$user"
release="$work/release"
first=
finish() {
  touch "$release"
  [[ -z "$first" ]] || wait "$first" 2> /dev/null || true
  userdel "$user" 2> /dev/null || true
  rm -rf "$work"
}
trap finish EXIT

# The first build, this user's, held in its dpkg-buildpackage step.
mkdir "$work/stand-in"
cat > "$work/stand-in/dpkg-buildpackage" << EOF
#!/bin/sh
touch "$work/started"
while [ ! -e "$release" ]; do sleep 0.2; done
exit 1
EOF
chmod 755 "$work/stand-in/dpkg-buildpackage"
PATH="$work/stand-in:$PATH" "$root/scripts/package.sh" "$work/first" > "$work/first.log" 2>&1 &
first=$!
for ((tenths = 0; tenths < 3000; tenths++)); do
  [[ -e "$work/started" ]] && break
  kill -0 "$first" 2> /dev/null || { echo "the first build ended before its dpkg-buildpackage step:"; cat "$work/first.log"; exit 1; }
  sleep 0.1
done
[[ -e "$work/started" ]] || { echo "the first build did not reach its dpkg-buildpackage step in 300 s"; exit 1; }

failures=()
held="$(stat -c '%a %U' "$work/first/build" 2> /dev/null || echo "not there")"
[[ "$held" == "700 root" ]] || failures+=("the first build's folder below its output folder is \"$held\", not 700 root's alone")

# The second user's build, from its own copy of the tree, in a clean environment.
mkdir -p "$work/user/home" "$work/user/tree"
git -C "$root" ls-files -z --cached --others --exclude-standard |
  tar -C "$root" --null -T - --ignore-failed-read -cf - 2> /dev/null | tar -C "$work/user/tree" -xf -
chown -R "$user:$user" "$work/user"
started=$SECONDS
if ! (cd "$work/user" && as_user env -i PATH=/usr/bin:/bin HOME="$work/user/home" LANG=C.UTF-8 \
        LUMETRA_JOBS="${LUMETRA_JOBS:-$(nproc)}" "$work/user/tree/scripts/package.sh" "$work/user/packages") \
     > "$work/second.log" 2>&1; then
  failures+=("the second user's build failed: $(tail -5 "$work/second.log")")
fi
echo "second-user.sh: $user built in $((SECONDS - started)) s"
kill -0 "$first" 2> /dev/null || failures+=("the first build ended before the second user's did")
shopt -s nullglob
built=("$work/user/packages"/*.deb)
((${#built[@]})) || failures+=("the second user's build left no packages")
if [[ -n "$kept" ]] && ((${#built[@]})); then
  mkdir -p "$kept"
  cp "${built[@]}" "$kept"
fi
if ((${#built[@]})); then
  # shellcheck source=same-packages.sh
  source "$root/scripts/tests/packages/same-packages.sh"
  while IFS= read -r difference; do
    failures+=("against $reference: $difference")
  done < <(same_packages "$reference" "$work/user/packages" "$work/compared" || true)
fi

if ((${#failures[@]})); then
  printf '%s\n' "${failures[@]}"
  exit 1
fi
echo "second-user.sh: ${#built[@]} packages built by $user beside a build of root, byte-identical to $reference"
