#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the libFuzzer targets with clang and runs each for a while:
# fuzz.sh [seconds per target, default 120; 0 runs the committed seeds only] [target name filter]
# Only the targets that run are built. Each prints one line: its runs, inputs per second and
# findings; its whole output stays in out/fuzz-corpus/<target>.log. An input that takes longer
# than LUMETRA_FUZZ_TIMEOUT seconds (default 10) is a finding, as a hang; LUMETRA_FUZZ_PROCESSES
# targets (default 1) run at once.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
secs="${1:-120}"; filter="${2:-}"
per_input="${LUMETRA_FUZZ_TIMEOUT:-10}"; processes="${LUMETRA_FUZZ_PROCESSES:-1}"
"$root/scripts/setup.sh"
mkdir -p "$root/out"
# A build folder keeps the compiler it was configured with: one made by another compiler goes.
if [[ -f "$root/out/fuzz/CMakeCache.txt" ]] && ! grep -q '^CMAKE_CXX_COMPILER:[A-Z]*=.*clang' "$root/out/fuzz/CMakeCache.txt"; then
  rm -rf "$root/out/fuzz"
fi
build=(env CC=clang CXX=clang++ LUMETRA_BUILD_TYPE=RelWithDebInfo "$root/scripts/build.sh" "$root/out/fuzz"
       -DLUMETRA_FUZZ=ON -DLUMETRA_BUILD_APP=ON -DLUMETRA_BUILD_TESTS=OFF -DLUMETRA_BUILD_BENCH=OFF
       -DLUMETRA_BUILD_EXAMPLES=OFF --)
# Configuring lists the targets with their seed folders.
"${build[@]}"
names=(); seed_dirs=()
while read -r name seeds; do
  [[ -n "$filter" && "$name" != *"$filter"* ]] && continue
  names+=("$name"); seed_dirs+=("$seeds")
done < "$root/out/fuzz/fuzzers.txt"
((${#names[@]})) || { echo "fuzz: no target matches \"$filter\"" >&2; exit 1; }
"${build[@]}" "${names[@]}"
# Targets whose readers take only file names write every input to a scratch file: keep those in memory.
[[ -d /dev/shm ]] && export TMPDIR=/dev/shm
count_findings() { find "$root/out/fuzz-corpus" -maxdepth 1 -type f -name "$1-*" | wc -l; }
# Runs one target and prints its line; fails when it found something.
run_target() {
  local name="$1" seeds="$2" fuzzer corpus log prefix before length status=0 findings runs rate
  fuzzer="$(find "$root/out/fuzz" -type f -name "$name" -perm -u+x | head -1)"
  corpus="$root/out/fuzz-corpus/$name"; mkdir -p "$corpus"
  log="$root/out/fuzz-corpus/$name.log"
  # New inputs go to the corpus under out/; the committed seeds are only read. Findings land
  # beside the corpus, named by target.
  prefix="$root/out/fuzz-corpus/$name-"
  before="$(count_findings "$name")"
  length=(-max_total_time="$secs")
  if ((secs == 0)); then
    # The seeds alone, into a corpus of their own that is thrown away.
    length=(-runs=0); corpus="$(mktemp -d)"
  fi
  "$fuzzer" "${length[@]}" -timeout="$per_input" -print_final_stats=1 -artifact_prefix="$prefix" "$corpus" "$seeds" \
    > "$log" 2>&1 || status=$?
  ((secs == 0)) && rm -rf "$corpus"
  findings=$(($(count_findings "$name") - before))
  ((status != 0 && findings == 0)) && findings=1
  runs="$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)"
  rate="$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log" | tail -1)"
  printf 'fuzz: %-45s %10s runs %8s inputs/s %3d findings\n' "$name" "${runs:-?}" "${rate:-?}" "$findings"
  ((findings == 0))
}
# Every target runs even when an earlier one finds something; all findings are listed at the end.
results="$(mktemp -d)"
for i in "${!names[@]}"; do
  while (($(jobs -rp | wc -l) >= processes)); do wait -n || true; done
  (run_target "${names[$i]}" "${seed_dirs[$i]}" > "$results/$i" || touch "$results/$i.failed") &
done
wait
failed=()
for i in "${!names[@]}"; do
  cat "$results/$i"
  [[ -e "$results/$i.failed" ]] && failed+=("${names[$i]}")
done
rm -rf "$results"
if ((${#failed[@]})); then
  echo "fuzz: findings in ${failed[*]} (inputs and logs in $root/out/fuzz-corpus)" >&2
  exit 1
fi
echo "fuzz: no findings"
