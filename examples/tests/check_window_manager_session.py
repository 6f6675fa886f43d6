# SPDX-License-Identifier: GPL-3.0-or-later
"""Runs the program in a window as a user does, on a virtual X display with the openbox window
manager, and drives it by the keyboard alone through the X server: the window manager decides
which window has the keyboard, as on a desktop.

- A window the user opens (Quick functions > Meter, > Serial analyzer, Instrument > Edit) has the
  keyboard: the window manager reports it active, and Alt+F4 closes it while the program runs on.
  A question the entry asks first (Serial analyzer: whether the records are to be lengthened) has
  the keyboard before it and is answered with Return.
- A desktop handed over by a second start waits while a modal window of the program is open (the
  start's information box, the Settings window) and is loaded once it closes.
- The print preview shows where the keyboard is: every Tab changes what the screen shows.
- A start with a platform plugin that does not exist names it, not the display.

Each wait ends as soon as what it waits for has happened; its limit only catches a program that
never gets there. Exits with 77 (skipped) when Xvfb, openbox or xdotool is missing.

Usage: check_window_manager_session.py <lumetra_demo_desktop> <lumetra> <empty folder>
"""
import os
import shutil
import struct
import subprocess
import sys

from virtual_display import skip_unless_installed, waiter

LIMIT_S = 60
POLL_S = 0.1

demo, lumetra, folder = (os.path.abspath(a) for a in sys.argv[1:4])
skip_unless_installed("Xvfb", "openbox", "xdotool")
# describe_display is looked up at each failure: each part of the session says what it shows.
wait_for = waiter(LIMIT_S, POLL_S, lambda: describe_display())


def describe_display():
    return "no display yet"


# The display number that Xvfb picks itself, so that tests running side by side never meet. Its
# screen is also a file (an XWD image), which the checks of what is shown read.
xvfb = subprocess.Popen(["Xvfb", "-displayfd", "1", "-screen", "0", "1400x1000x24", "-nolisten", "tcp",
                         "-fbdir", folder],
                        stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
processes = [xvfb]


def stop_all():
    for process in reversed(processes):
        if process.poll() is None:
            process.kill()
            process.wait()


try:
    display = ":" + xvfb.stdout.readline().strip()
    assert display != ":", "Xvfb gave no display"
    ready = os.path.join(folder, "openbox-ready")
    environment = dict(os.environ, DISPLAY=display, QT_QPA_PLATFORM="xcb",
                       XDG_CONFIG_HOME=os.path.join(folder, "config"), XDG_DATA_HOME=os.path.join(folder, "data"),
                       XDG_CACHE_HOME=os.path.join(folder, "cache"), XDG_RUNTIME_DIR=os.path.join(folder, "runtime"))
    os.makedirs(environment["XDG_RUNTIME_DIR"], mode=0o700)
    processes.append(subprocess.Popen(["openbox", "--startup", f"touch {ready}"], env=environment,
                                      stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL))
    wait_for(lambda: os.path.exists(ready), "openbox is up")

    def xdotool(*arguments):
        return subprocess.run(["xdotool", *arguments], env=environment, capture_output=True, text=True).stdout

    def active_window():
        return xdotool("getactivewindow", "getwindowname").strip()

    def shown_windows():
        return xdotool("search", "--onlyvisible", "--name", ".", "getwindowname", "%@").splitlines()

    def keys(*names):
        xdotool("key", "--delay", "100", *names)

    def describe_display():
        return f"active window {active_window()!r}, windows shown {shown_windows()!r}"

    globals()["describe_display"] = describe_display

    def main_title():
        return next((name for name in shown_windows() if name.startswith("Lumetra")), "")

    desk, desk2 = os.path.join(folder, "desk.kxs"), os.path.join(folder, "desk2.kxs")
    made = subprocess.run([demo, desk], capture_output=True, text=True)
    assert made.returncode == 0, made.stdout + made.stderr
    shutil.copyfile(desk, desk2)
    # A user who has answered the first start's questions; one instance, as by default.
    os.makedirs(os.path.join(folder, "config", "Lumetra"))
    with open(os.path.join(folder, "config", "Lumetra", "lumetra.ini"), "w", encoding="utf-8") as f:
        f.write("[CheckForUpdates]\nEnabled=0\n[UsageStatistics]\nEnabled=0\n")

    def later_start(*arguments):
        run = subprocess.run([lumetra, *arguments], env=environment, capture_output=True, text=True, timeout=LIMIT_S)
        assert run.returncode == 0, f"a later start: exit code {run.returncode}:\n{run.stdout}{run.stderr}"

    # On this working display, a platform the window layer has no plugin for is named as the
    # cause: the display is not blamed.
    bogus = subprocess.run([lumetra, "-platform", "bogus", "-d", desk], env=environment, capture_output=True,
                           text=True, timeout=LIMIT_S)
    assert bogus.returncode == 1 and '"bogus"' in bogus.stderr and "could not be opened" not in bogus.stderr, \
        f"-platform bogus: exit code {bogus.returncode}:\n{bogus.stderr}"

    # What the program writes to its standard error is read once it has ended.
    program_errors = open(os.path.join(folder, "lumetra.stderr"), "w+", encoding="utf-8")
    program = subprocess.Popen([lumetra, "-d", desk], env=environment, cwd=folder, stdout=subprocess.DEVNULL,
                               stderr=program_errors)
    processes.append(program)
    wait_for(lambda: main_title().endswith("/desk.kxs"), "the main window shows the desktop")

    def hand_over_waits(window, shown_desktop, handed_over, close_key):
        """Hands a desktop over while the modal window has the keyboard; it loads once the window
        closes. A start without parameters hands nothing over: the running program answers it
        once it has handled what came before."""
        wait_for(lambda: active_window() == window, f"the {window} window has the keyboard")
        later_start("-d", handed_over)
        later_start()
        assert main_title().endswith("/" + os.path.basename(shown_desktop)), f"loaded under {window}: {main_title()}"
        wait_for(lambda: active_window() == window, f"the {window} window has the keyboard again")
        keys(close_key)
        wait_for(lambda: main_title().endswith("/" + os.path.basename(handed_over)), f"the desktop loads after {window}")

    # The box that the start shows: the demo instrument's note that it measures in place of the
    # desktop's instrument. The demo instrument stays: the desktops loaded later find it open.
    hand_over_waits("Information", desk, desk2, "Return")
    # The Settings window (Tools, its last entry).
    wait_for(lambda: active_window().startswith("Lumetra"), "the main window has the keyboard")
    keys("alt+t", "Up", "Return")
    hand_over_waits("Settings", desk2, desk, "Escape")

    # Windows the user opens from the menus take the keyboard, and Alt+F4 closes them: Quick
    # functions > Meter, > Serial analyzer (its data grid), and Instrument > Edit (the demo
    # instrument's settings window; the entry third from the end).
    for entry, menu_keys, question, title in (
            ("Meter", ["alt+q", *["Down"] * 6], None, "Meter"),
            ("Serial analyzer", ["alt+q", *["Down"] * 9], "Confirmation", "Data grid"),
            ("Instrument > Edit", ["alt+i", "Up", "Up", "Up"], None, "Demo")):
        wait_for(lambda: active_window().startswith("Lumetra"), "the main window has the keyboard")
        keys(*menu_keys, "Return")
        if question:
            wait_for(lambda: active_window().startswith(question), f"{entry}: its question has the keyboard")
            keys("Return")
        wait_for(lambda: any(name.startswith(title) for name in shown_windows()), f"{entry}: its window opens")
        wait_for(lambda: active_window().startswith(title), f"{entry}: its window has the keyboard")
        keys("alt+F4")
        wait_for(lambda: not any(name.startswith(title) for name in shown_windows()), f"{entry}: Alt+F4 closes it")
        assert program.poll() is None, f"{entry}: Alt+F4 ended the program"
        assert main_title(), f"{entry}: the main window is gone"
    # File > Print preview (the entry after Print), by the keyboard: each Tab moves a focus that
    # the screen shows, on the tool bars and on the pages.
    def screen():
        """The pixels of the active window only: the main window behind it draws its measurement."""
        with open(os.path.join(folder, "Xvfb_screen0"), "rb") as f:
            image = f.read()
        header = struct.unpack(">25I", image[:100])  # XWD: its size, ..., bits per pixel, line length
        size, colours, pixel, line = header[0], header[19], header[11] // 8, header[12]
        start = size + 12 * colours
        place = dict(item.split("=") for item in xdotool("getactivewindow", "getwindowgeometry", "--shell").split())
        x, y, width, height = (int(place[key]) for key in ("X", "Y", "WIDTH", "HEIGHT"))
        return b"".join(image[start + row * line + x * pixel:start + row * line + (x + width) * pixel]
                        for row in range(y, y + height))

    def settled():
        """The screen once two looks in a row agree: the window has drawn what it draws."""
        last = [screen()]

        def same_twice():
            now = screen()
            if now == last[0]:
                return now
            last[0] = now
            return None

        return wait_for(same_twice, "the screen settles")

    wait_for(lambda: active_window().startswith("Lumetra"), "the main window has the keyboard")
    keys("alt+f", *["Down"] * 11, "Return")
    wait_for(lambda: active_window() == "Print preview", "the print preview has the keyboard")
    before = settled()
    for press in range(1, 26):
        keys("Tab")
        wait_for(lambda: screen() != before, f"Tab {press} in the print preview changes what is shown")
        before = settled()
    keys("Escape")
    wait_for(lambda: "Print preview" not in shown_windows(), "Escape closes the print preview")
    # Alt+F4 on the main window ends the program, and cleanly.
    wait_for(lambda: active_window().startswith("Lumetra"), "the main window has the keyboard")
    keys("alt+F4")
    wait_for(lambda: program.poll() is not None, "Alt+F4 on the main window ends the program")
    program_errors.seek(0)
    assert program.returncode == 0, f"exit code {program.returncode}:\n{program_errors.read()}"
    print("hand-overs waited for the box and the Settings window; the windows opened took the keyboard; "
          "the print preview showed its focus")
finally:
    stop_all()
