# SPDX-License-Identifier: GPL-3.0-or-later
"""The display goes away under the running program, as at a logout or a dropped ssh -X or VNC
connection: the program shows the demo desktop on a virtual X display, and the X server ends at
a moment chosen at random once the main window is up. Every time, the program ends with Qt's
"The X11 connection broke" and exit code 1: never an abort, a signal, a hang or a sanitizer's
report (the libraries' end runs through the process's exit, in whatever order it takes).

The moments come from a fixed seed, so a failing run can be repeated. Each wait ends as soon as
what it waits for has happened; its limit only catches a program that never gets there, and it
grows with the machine: ten times what the first run took to show its window, at least 60 s. The
runs stop early, each one whole, when the next would pass the time budget (a parameter, well
inside CTest's time-out): on a loaded machine fewer runs are made, none fails for slowness. A
display that cannot be opened is another server's doing (one that ends beside ours, as the tests
running side by side start and end theirs, may take the socket of the number ours was given): the
run is made again on a new server, up to five times. Exits with 77 (skipped) when Xvfb or xdotool
is missing.

Usage: check_display_goes_away.py <lumetra_demo_desktop> <lumetra> <empty folder> [runs] [budget s]
"""
import os
import random
import signal
import subprocess
import sys
import time

from virtual_display import skip_unless_installed, waiter

LIMIT_S = 60
DISPLAY_ATTEMPTS = 5
NO_DISPLAY = "could not be opened"
POLL_S = 0.05
# After the window is up: at once, while the demo instrument starts, and while it measures.
LONGEST_DELAY_S = 3.0
SEED = 175
REPORTS = ("AddressSanitizer", "LeakSanitizer", "runtime error:", "corrupted", "terminate called", "Aborted")

demo, lumetra, folder = (os.path.abspath(a) for a in sys.argv[1:4])
runs = int(sys.argv[4]) if len(sys.argv) > 4 else 20
budget_s = float(sys.argv[5]) if len(sys.argv) > 5 else 600
skip_unless_installed("Xvfb", "xdotool")
limit_s = LIMIT_S


desk = os.path.join(folder, "desk.kxs")
made = subprocess.run([demo, desk], capture_output=True, text=True)
assert made.returncode == 0, made.stdout + made.stderr
# A user who has answered the first start's questions.
os.makedirs(os.path.join(folder, "config", "Lumetra"))
with open(os.path.join(folder, "config", "Lumetra", "lumetra.ini"), "w", encoding="utf-8") as f:
    f.write("[CheckForUpdates]\nEnabled=0\n[UsageStatistics]\nEnabled=0\n")



def one_run(run, delay, attempt):
    """Whether the run was made: False when its display could not be opened."""
    global limit_s
    run_started = time.monotonic()
    wait_for = waiter(limit_s, POLL_S)
    # The display number that Xvfb picks itself, so that tests running side by side never meet.
    xvfb = subprocess.Popen(["Xvfb", "-displayfd", "1", "-screen", "0", "1400x1000x24", "-nolisten", "tcp"],
                            stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
    program = None
    try:
        display = ":" + xvfb.stdout.readline().strip()
        assert display != ":", "Xvfb gave no display"
        environment = dict(os.environ, DISPLAY=display, QT_QPA_PLATFORM="xcb",
                           XDG_CONFIG_HOME=os.path.join(folder, "config"), XDG_DATA_HOME=os.path.join(folder, "data"),
                           XDG_CACHE_HOME=os.path.join(folder, "cache"),
                           XDG_RUNTIME_DIR=os.path.join(folder, f"runtime-{run}-{attempt}"))
        os.makedirs(environment["XDG_RUNTIME_DIR"], mode=0o700)
        errors_path = os.path.join(folder, f"lumetra-{run}-{attempt}.stderr")
        with open(errors_path, "w+", encoding="utf-8") as errors:
            program = subprocess.Popen([lumetra, "-d", desk], env=environment, cwd=folder,
                                       stdout=subprocess.DEVNULL, stderr=errors)

            def main_window_shown():
                found = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", "^Lumetra"],
                                       env=environment, capture_output=True, text=True)
                return found.returncode == 0 and found.stdout.strip() != "" or program.poll() is not None

            wait_for(main_window_shown, "the main window shows")
            if program.poll() is not None:
                errors.seek(0)
                text = errors.read()
                if NO_DISPLAY in text:
                    return False
                raise AssertionError(f"the program ended before the display went: {program.returncode}\n{text}")
            if run == 0:
                limit_s = max(LIMIT_S, 10 * (time.monotonic() - run_started))
            time.sleep(delay)
            # Ended as at a logout; a killed server would leave its lock and socket to the next.
            xvfb.terminate()
            xvfb.wait()
            try:
                code = program.wait(timeout=limit_s)
            except subprocess.TimeoutExpired:
                program.send_signal(signal.SIGABRT)
                program.wait()
                code = "a hang"
            errors.seek(0)
            text = errors.read()
        reports = [report for report in REPORTS if report in text]
        if code != 1 or "The X11 connection broke" not in text or reports:
            failures.append(f"run {run} (display gone {delay:.2f} s after the window): exit {code}, "
                            f"reports {reports}, standard error in {errors_path}:\n{text[-3000:]}")
        return True
    finally:
        for process in (program, xvfb):
            if process is not None and process.poll() is None:
                process.kill()
                process.wait()


moments = random.Random(SEED)
failures = []
started = time.monotonic()
longest_run_s = 0
runs_made = 0
for run in range(runs):
    if run > 0 and time.monotonic() - started + longest_run_s > budget_s:
        break
    run_started = time.monotonic()
    delay = moments.uniform(0, LONGEST_DELAY_S)
    if not any(one_run(run, delay, attempt) for attempt in range(DISPLAY_ATTEMPTS)):
        failures.append(f"run {run}: no display could be opened in {DISPLAY_ATTEMPTS} attempts")
    runs_made += 1
    longest_run_s = max(longest_run_s, time.monotonic() - run_started)

if failures:
    print("\n".join(failures))
    sys.exit(1)
print(f"{runs_made} runs: each ended with \"The X11 connection broke\" and exit code 1")
