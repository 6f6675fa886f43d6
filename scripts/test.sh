#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Sets up a fresh Debian 12 machine, builds everything and runs every test: the libraries, the
# examples and the benchmarks in a release build, everything under AddressSanitizer and
# UndefinedBehaviorSanitizer, and the threaded tests of the arrays, the task system and the
# hardware and USB libraries under ThreadSanitizer.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
"$root/scripts/setup.sh"
mkdir -p "$root/out"
jobs="${LUMETRA_JOBS:-$(nproc)}"
# Many tests wait on timers, peers and child processes: on a small machine twice as many tests as
# processors keep both busy.
test_jobs=$(( jobs < 8 ? 2 * jobs : jobs ))
# The three builds take about 12 GB (the sanitizer build 8 of them); a run that fails on a full disk
# should say so at its start.
free_space() { echo "test.sh: $(df -h --output=avail "$root/out" | tail -1 | tr -d ' ') free for out/ ($1)"; }
# LUMETRA_DISCARD_PASSED_BUILDS=1 (set by CI, whose checkout is built once) removes each build
# folder once its tests passed, so the run needs the room of its largest build only.
passed() {
  echo "test.sh: $1 pass took $((SECONDS - pass_started)) s"
  [[ "${LUMETRA_DISCARD_PASSED_BUILDS:-0}" == 1 ]] && rm -rf "${root:?}/out/$2"
  return 0
}
free_space "start"
export QT_QPA_PLATFORM=offscreen
export XDG_RUNTIME_DIR="${XDG_RUNTIME_DIR:-$(mktemp -d)}"

# The build without tests (the fuzzing build starts from it) must keep configuring: configured
# only, in a few seconds.
cmake -S "$root" -B "$root/out/no-tests" -DLUMETRA_BUILD_TESTS=OFF > "$root/out/no-tests.configure.log" 2>&1 \
  || { tail -30 "$root/out/no-tests.configure.log"; exit 1; }
# The other documented builds, each checked cheaply: Unix Makefiles and the clang fuzz build.
LUMETRA_JOBS="$jobs" "$root/scripts/ci-builds.sh"

# Every test runs under AddressSanitizer and UndefinedBehaviorSanitizer; the release pass adds
# what only an optimised build shows: the libraries' tests (their kernels at their own levels),
# the examples and one run of every benchmark (label "bench"), which build the application
# optimised but not its tests. The application's tests run once, in the sanitizer pass: on two
# processors a second, optimised build of them (half the release build) and its run would take
# the run past its time.
# LUMETRA_SKIP_SANITIZERS=1 leaves out the sanitizer passes: the application's tests then run here.
skip_sanitizers="${LUMETRA_SKIP_SANITIZERS:-0}"
app_tests=OFF
[[ "$skip_sanitizers" == 1 ]] && app_tests=ON
pass_started=$SECONDS
"$root/scripts/build.sh" "$root/out/release" -DLUMETRA_BUILD_TESTS=ON -DLUMETRA_BUILD_APP_TESTS="$app_tests" \
  -DLUMETRA_BUILD_BENCH=ON -DLUMETRA_BUILD_EXAMPLES=ON
ctest --test-dir "$root/out/release" -j "$test_jobs" --output-on-failure
passed release release

[[ "$skip_sanitizers" == 1 ]] && exit 0
# Sanitizer builds optimise lightly and keep line tables only: that halves their compile time,
# and reports still name file and line. Benchmarks are left out: under the sanitizers they
# would cost several times their release run.
checked=(-DCMAKE_C_FLAGS_RELWITHDEBINFO="-O1 -g1 -DNDEBUG" -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g1 -DNDEBUG")
free_space "before the sanitizer pass"
# The sanitizer pass compiles with clang where installed (setup.sh installs it): on two processors
# it builds the tree in 30 % less time than GCC, and its programs, with a seventh of GCC's check
# data, start faster, which is much of a test's time there. Its undefined-behaviour checks also
# cover floating-point values converted out of range, which GCC's leave out.
sanitizer_compiler=()
command -v clang++ >/dev/null && sanitizer_compiler=(CC=clang CXX=clang++)
pass_started=$SECONDS
# Each suite of cases runs in one process: a sanitized process costs about a tenth of a second of
# processor time to start and to check for leaks at its end, which for every one of some 6,700
# cases was a sixth of the pass on two processors.
env "${sanitizer_compiler[@]}" LUMETRA_BUILD_TYPE=RelWithDebInfo "$root/scripts/build.sh" "$root/out/sanitize" "${checked[@]}" \
  -DLUMETRA_SANITIZE=ON -DLUMETRA_BUILD_APP_TESTS=ON -DLUMETRA_BUILD_EXAMPLES=ON -DLUMETRA_BUILD_BENCH=OFF \
  -DLUMETRA_TEST_PROCESSES=suite
# The leak checker passes over what system libraries keep for the whole run (fontconfig's caches).
# It does not track the thread-local blocks of libraries opened at run time (libcurl's): clang
# 14's checker, tracking them, found a block with no valid range at the exit of the JSON-RPC
# service's cases on a loaded machine and crashed (7 to 10 of 30 runs beside a full processor
# load, none of 60 without the tracking).
LSAN_OPTIONS="suppressions=$root/cmake/lsan_suppressions.txt:intercept_tls_get_addr=0" \
  ctest --test-dir "$root/out/sanitize" -j "$test_jobs" --output-on-failure
passed sanitizer sanitize

# Locking under ThreadSanitizer: only the test binaries of the arrays, the task system, the
# decoder tool, the math library and the hardware and USB libraries are built; of the first four
# only the threaded tests run (the arrays' slabs let go of on other threads, the tool's with
# captures streamed through its reading, decoding and printing threads, its threads lent side by
# side and its flag words met by formatters together, the math library's one-shot transforms
# sharing their kept plans), of the hardware and USB libraries' all (label "lib-threads": nearly
# every one drives a simulated instrument through the libraries' event, stream and timer threads).
pass_started=$SECONDS
LUMETRA_BUILD_TYPE=RelWithDebInfo "$root/scripts/build.sh" "$root/out/tsan" "${checked[@]}" -DLUMETRA_TSAN=ON \
  -DLUMETRA_BUILD_EXAMPLES=OFF -DLUMETRA_BUILD_BENCH=OFF -DLUMETRA_TEST_PROCESSES=suite \
  -- lumetra-arrays-tests lumetra-tasks-tests korvex-m-tests korvex-hw-tests korvex-usb-tests \
  lumetra-decode lumetra-decode-tests lumetra-capture-gen
ctest --test-dir "$root/out/tsan" -j "$test_jobs" --output-on-failure \
  -R ':(ArrayStress|LockTest|LockLifetime|LockCurrent|KxQueue|KxQueueOneConsumer|KxTask|StringPosterTest|ArraySlab|PartStream|SideBySideThreads|ToolFlagWords|DftKeptPlans)$|^lumetra-decode\.(chunked|errors|streamed)$'
ctest --test-dir "$root/out/tsan" -j "$test_jobs" --output-on-failure -L "^lib-threads$"
passed thread-checker tsan
