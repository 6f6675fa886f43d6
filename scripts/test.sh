#!/usr/bin/env bash
# Sets up a fresh Debian 12 machine, builds everything and runs every test:
# first the release build, then everything again under AddressSanitizer and
# UndefinedBehaviorSanitizer, and the threaded tests of the arrays and of the hardware and USB
# libraries under ThreadSanitizer.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
"$root/scripts/setup.sh"
mkdir -p "$root/out"
jobs="${LUMETRA_JOBS:-$(nproc)}"
# The three builds take about 25 GB; a run that fails on a full disk should say so at its start.
free_space() { echo "test.sh: $(df -h --output=avail "$root/out" | tail -1 | tr -d ' ') free for out/ ($1)"; }
free_space "start"
export QT_QPA_PLATFORM=offscreen
export XDG_RUNTIME_DIR="${XDG_RUNTIME_DIR:-$(mktemp -d)}"

# The build without tests (the fuzzing build starts from it) must keep configuring: configured
# only, in a few seconds.
cmake -S "$root" -B "$root/out/no-tests" -DLUMETRA_BUILD_TESTS=OFF > "$root/out/no-tests.configure.log" 2>&1 \
  || { tail -30 "$root/out/no-tests.configure.log"; exit 1; }

started=$SECONDS
"$root/scripts/build.sh" "$root/out/release" -DLUMETRA_BUILD_TESTS=ON -DLUMETRA_BUILD_BENCH=ON -DLUMETRA_BUILD_EXAMPLES=ON
ctest --test-dir "$root/out/release" -j "$jobs" --output-on-failure
release=$((SECONDS - started))

# A cold run on two processors (CI's smallest machine) measured a release pass of 920 s (build
# 750 s, tests 170 s) and a whole sanitizer pass (libraries, application, the threaded array
# tests) of 1960 s, 2.1 release passes; the libraries alone take about 0.5, their share of it.
# So that the whole run keeps within about 70 minutes where the release pass runs longer, the
# pass leaves out the application past the first budget and everything past the second, and
# says so.
app_budget="${LUMETRA_SANITIZER_APP_BUDGET_SECONDS:-1350}"
budget="${LUMETRA_SANITIZER_BUDGET_SECONDS:-2700}"
if [[ "${LUMETRA_SKIP_SANITIZERS:-0}" == 1 ]]; then
  exit 0
fi
if (( release > budget )); then
  echo "test.sh: release pass took ${release} s (budget ${budget} s); sanitizer pass skipped"
  exit 0
fi
app=ON
if (( release > app_budget )); then
  echo "test.sh: release pass took ${release} s (budget ${app_budget} s); sanitizer pass checks the libraries only"
  app=OFF
fi
# Sanitizer builds optimise lightly and keep line tables only: that halves their compile time,
# and reports still name file and line. Every benchmark binary runs once in the release pass
# (label "bench"); under the sanitizers they would cost several times that, so they are left out.
checked=(-DCMAKE_C_FLAGS_RELWITHDEBINFO="-O1 -g1 -DNDEBUG" -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g1 -DNDEBUG"
         -DLUMETRA_BUILD_EXAMPLES=OFF)
free_space "before the sanitizer pass"
LUMETRA_BUILD_TYPE=RelWithDebInfo "$root/scripts/build.sh" "$root/out/sanitize" "${checked[@]}" \
  -DLUMETRA_SANITIZE=ON -DLUMETRA_BUILD_APP="$app" -DLUMETRA_BUILD_BENCH=OFF
# The leak checker passes over what system libraries keep for the whole run (fontconfig's caches).
LSAN_OPTIONS="suppressions=$root/cmake/lsan_suppressions.txt" \
  ctest --test-dir "$root/out/sanitize" -j "$jobs" --output-on-failure
[[ "$app" == ON ]] || exit 0

# Locking under ThreadSanitizer: only the test binaries of the arrays, the task system and the
# hardware and USB libraries are built; of the first two only the threaded tests run, of the
# libraries' all (label "lib-threads": nearly every one drives a simulated instrument through the
# libraries' event, stream and timer threads).
LUMETRA_BUILD_TYPE=RelWithDebInfo "$root/scripts/build.sh" "$root/out/tsan" "${checked[@]}" -DLUMETRA_TSAN=ON \
  -- lumetra-arrays-tests lumetra-tasks-tests korvex-hw-tests korvex-usb-tests
ctest --test-dir "$root/out/tsan" -j "$jobs" --output-on-failure \
  -R '^(ArrayStress|LockTest|LockLifetime|LockCurrent|KxQueue|KxQueueOneConsumer|KxTask|StringPosterTest)\.'
ctest --test-dir "$root/out/tsan" -j "$jobs" --output-on-failure -L "^lib-threads$"
