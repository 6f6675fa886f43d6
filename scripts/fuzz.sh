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
# Every target runs even when an earlier one finds something; all findings are listed at the end.
failed=()
for fuzzer in $(find "$root/out/fuzz" -type f -name '*_fuzz' -perm -u+x | sort); do
  name="$(basename "$fuzzer")"
  [[ -n "$filter" && "$name" != *"$filter"* ]] && continue
  corpus="$root/out/fuzz-corpus/$name"; mkdir -p "$corpus"
  # New inputs go to the corpus under out/; the committed seeds are only read.
  seeds="$(find "$root/libs" "$root/app" -type d -path "*/fuzz/seeds/$name" | head -1)"
  echo "fuzz: $name for ${secs}s"
  # Crash inputs land beside the corpus, named by target.
  "$fuzzer" -max_total_time="$secs" -print_final_stats=1 -artifact_prefix="$corpus/../$name-" "$corpus" $seeds \
    || failed+=("$name")
done
if ((${#failed[@]})); then
  echo "fuzz: findings in ${failed[*]} (inputs in $root/out/fuzz-corpus)" >&2
  exit 1
fi
echo "fuzz: no findings"
