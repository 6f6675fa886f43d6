#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# scripts/setup.sh, run as root (as scripts/run.sh runs it) on a machine with udev, leaves the
# system's folders alone: the udev rule is the package's, and the set-up prints the command that
# installs it by hand. The machine's /etc is seen through an overlay in a mount namespace of its
# own, so that whatever the set-up writes there stays out of the real one.
# Usage: check_setup.sh <source folder> <empty work folder>; exit 77 (skipped) when not root or
# when the namespace cannot be made.
set -u
source_dir=$(cd "$1" && pwd)
work=$2
[[ $(id -u) -eq 0 ]] || { echo "skipped: the set-up's udev step runs only as root"; exit 77; }
mkdir -p "$work/upper" "$work/overlay-work"
unshare --mount --propagation private true 2>/dev/null || { echo "skipped: no mount namespace"; exit 77; }
unshare --mount --propagation private bash -c '
  set -e
  mount -t overlay overlay -o "lowerdir=/etc,upperdir=$2/upper,workdir=$2/overlay-work" /etc
  mkdir -p /etc/udev/rules.d
  rm -f /etc/udev/rules.d/70-lumetra-instruments.rules
  "$1/scripts/setup.sh" > "$2/setup.log" 2>&1
' check "$source_dir" "$work" || { echo "scripts/setup.sh failed:"; cat "$work/setup.log"; exit 1; }
failed=0
if [[ -e "$work/upper/udev/rules.d/70-lumetra-instruments.rules" ]]; then
  echo "scripts/setup.sh wrote /etc/udev/rules.d/70-lumetra-instruments.rules, which no package owns"
  failed=1
fi
expected="sudo install -m 0644 $source_dir/packaging/udev/70-lumetra-instruments.rules /etc/udev/rules.d/"
if ! grep -qF -- "$expected" "$work/setup.log"; then
  echo "scripts/setup.sh does not print the command that installs the rule ($expected):"
  cat "$work/setup.log"
  failed=1
fi
((failed)) || echo "the set-up left /etc alone and named the rule's command"
exit $failed
