"""The display goes away under the running program, as at a logout or a dropped ssh -X or VNC
connection: the program shows the demo desktop on a virtual X display, and the X server ends at
a moment chosen at random once the main window is up. Every time, the program ends with Qt's
"The X11 connection broke" and exit code 1: never an abort, a signal, a hang or a sanitizer's
report (the libraries' end runs through the process's exit, in whatever order it takes).

The moments come from a fixed seed, so a failing run can be repeated. Each wait ends as soon as
what it waits for has happened; its limit only catches a program that never gets there. Exits
with 77 (skipped) when Xvfb or xdotool is missing.

Usage: check_display_goes_away.py <lumetra_demo_desktop> <lumetra> <empty folder> [runs]
"""
import os
import random
import signal
import subprocess
import sys
import time

from virtual_display import skip_unless_installed, waiter

LIMIT_S = 60
POLL_S = 0.05
# After the window is up: at once, while the demo instrument starts, and while it measures.
LONGEST_DELAY_S = 3.0
SEED = 175
REPORTS = ("AddressSanitizer", "LeakSanitizer", "runtime error:", "corrupted", "terminate called", "Aborted")

demo, lumetra, folder = (os.path.abspath(a) for a in sys.argv[1:4])
runs = int(sys.argv[4]) if len(sys.argv) > 4 else 20
skip_unless_installed("Xvfb", "xdotool")
wait_for = waiter(LIMIT_S, POLL_S)


desk = os.path.join(folder, "desk.kxs")
made = subprocess.run([demo, desk], capture_output=True, text=True)
assert made.returncode == 0, made.stdout + made.stderr
# A user who has answered the first start's questions.
os.makedirs(os.path.join(folder, "config", "Lumetra"))
with open(os.path.join(folder, "config", "Lumetra", "lumetra.ini"), "w", encoding="utf-8") as f:
    f.write("[CheckForUpdates]\nEnabled=0\n[UsageStatistics]\nEnabled=0\n")

moments = random.Random(SEED)
failures = []
for run in range(runs):
    delay = moments.uniform(0, LONGEST_DELAY_S)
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
                           XDG_RUNTIME_DIR=os.path.join(folder, f"runtime-{run}"))
        os.makedirs(environment["XDG_RUNTIME_DIR"], mode=0o700)
        errors_path = os.path.join(folder, f"lumetra-{run}.stderr")
        with open(errors_path, "w+", encoding="utf-8") as errors:
            program = subprocess.Popen([lumetra, "-d", desk], env=environment, cwd=folder,
                                       stdout=subprocess.DEVNULL, stderr=errors)

            def main_window_shown():
                found = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", "^Lumetra"],
                                       env=environment, capture_output=True, text=True)
                return found.returncode == 0 and found.stdout.strip() != "" or program.poll() is not None

            wait_for(main_window_shown, "the main window shows")
            assert program.poll() is None, f"the program ended before the display went: {program.returncode}"
            time.sleep(delay)
            # Ended as at a logout; a killed server would leave its lock and socket to the next.
            xvfb.terminate()
            xvfb.wait()
            try:
                code = program.wait(timeout=LIMIT_S)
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
    finally:
        for process in (program, xvfb):
            if process is not None and process.poll() is None:
                process.kill()
                process.wait()

if failures:
    print("\n".join(failures))
    sys.exit(1)
print(f"{runs} runs: each ended with \"The X11 connection broke\" and exit code 1")
