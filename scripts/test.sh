#!/usr/bin/env bash
# Sets up a fresh Debian 12 machine, builds everything and runs every test:
# first the release build, then the libraries again under AddressSanitizer and
# UndefinedBehaviorSanitizer.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
"$root/scripts/setup.sh"
mkdir -p "$root/out"
jobs="${LUMETRA_JOBS:-$(nproc)}"
export QT_QPA_PLATFORM=offscreen
export XDG_RUNTIME_DIR="${XDG_RUNTIME_DIR:-$(mktemp -d)}"

started=$SECONDS
"$root/scripts/build.sh" "$root/out/release"
ctest --test-dir "$root/out/release" -j "$jobs" --output-on-failure

# The sanitizer pass repeats the library tests; on a machine so slow that the
# release pass alone took longer than its budget, it is left out and says so.
budget="${LUMETRA_SANITIZER_BUDGET_SECONDS:-1200}"
if (( SECONDS - started > budget )); then
  echo "test.sh: release pass took $((SECONDS - started)) s (budget ${budget} s); sanitizer pass skipped"
elif [[ "${LUMETRA_SKIP_SANITIZERS:-0}" != 1 ]]; then
  LUMETRA_BUILD_TYPE=RelWithDebInfo "$root/scripts/build.sh" "$root/out/sanitize" \
    -DLUMETRA_SANITIZE=ON -DLUMETRA_BUILD_APP=OFF -DLUMETRA_BUILD_BENCH=OFF -DLUMETRA_BUILD_EXAMPLES=OFF
  ctest --test-dir "$root/out/sanitize" -j "$jobs" --output-on-failure -L lib
fi
