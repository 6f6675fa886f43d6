#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# A package whose triggers are still to run (another install on the machine has just set them
# off) is installed: the set-up asks apt for nothing, where it would meet that install's lock.
# Usage: check_setup_trigger_status.sh <source folder> <empty work folder>
set -u
source_dir=$(cd "$1" && pwd)
work=$2
mkdir -p "$work/bin"
cat > "$work/bin/dpkg-query" <<'STUB'
#!/bin/sh
printf 'install ok triggers-pending'
STUB
cat > "$work/bin/apt-get" <<'STUB'
#!/bin/sh
echo "apt-get was asked: $*" >&2
exit 100
STUB
chmod +x "$work/bin/dpkg-query" "$work/bin/apt-get"
if ! PATH="$work/bin:$PATH" "$source_dir/scripts/setup.sh" > "$work/setup.log" 2>&1 || grep -q "installing" "$work/setup.log"; then
  echo "scripts/setup.sh took packages awaiting their triggers for missing ones:"
  cat "$work/setup.log"
  exit 1
fi
echo "the set-up took packages awaiting their triggers as installed"
