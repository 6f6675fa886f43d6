#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs each for a while:
# fuzz.sh [seconds per target, default 120] [target name filter]
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
secs="${1:-120}"; filter="${2:-}"
"$root/scripts/setup.sh"
mkdir -p "$root/out"
CC=clang CXX=clang++ LUMETRA_BUILD_TYPE=RelWithDebInfo "$root/scripts/build.sh" "$root/out/fuzz" \
  -DLUMETRA_FUZZ=ON -DLUMETRA_BUILD_APP=ON -DLUMETRA_BUILD_TESTS=OFF -DLUMETRA_BUILD_BENCH=OFF -DLUMETRA_BUILD_EXAMPLES=OFF
# Targets whose readers take only file names write every input to a scratch file: keep those in memory.
[[ -d /dev/shm ]] && export TMPDIR=/dev/shm
for fuzzer in $(find "$root/out/fuzz" -type f -name '*_fuzz' -perm -u+x | sort); do
  name="$(basename "$fuzzer")"
  [[ -n "$filter" && "$name" != *"$filter"* ]] && continue
  corpus="$root/out/fuzz-corpus/$name"; mkdir -p "$corpus"
  # New inputs go to the corpus under out/; the committed seeds are only read.
  seeds="$(find "$root/libs" "$root/app" -type d -path "*/fuzz/seeds/$name" | head -1)"
  echo "fuzz: $name for ${secs}s"
  "$fuzzer" -max_total_time="$secs" -print_final_stats=1 "$corpus" $seeds
done
