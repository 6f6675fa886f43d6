# SPDX-License-Identifier: GPL-3.0-or-later
"""Starts lumetra as a user does from a clean shell (env -i PATH=/usr/bin:/bin HOME=<empty folder>),
without a display: each command line either does everything it asks for, or names what it did not
do and exits with 1; none aborts.

Usage: check_command_line.py <lumetra_demo_desktop> <lumetra> <empty folder>
"""
import os
import re
import subprocess
import sys

demo, lumetra, folder = (os.path.abspath(a) for a in sys.argv[1:4])
home = os.path.join(folder, "home")
work = os.path.join(folder, "work")
os.makedirs(home)
os.makedirs(work)
failures = []

# A user's shell: nothing but the system's paths and an empty home. The sanitizers' options are
# the test build's, not the user's, and pass.
clean = {"PATH": "/usr/bin:/bin", "HOME": home}
clean.update({k: v for k, v in os.environ.items() if re.match(r"(A|L|UB|T)SAN_OPTIONS$", k)})

subprocess.run([demo, os.path.join(work, "desk.kxs")], check=True, capture_output=True,
               env=dict(os.environ, QT_QPA_PLATFORM="offscreen"))


def start(arguments, extra_env=None):
    env = dict(clean, **(extra_env or {}))
    done = subprocess.run([lumetra] + arguments, capture_output=True, text=True, env=env, cwd=work, timeout=120)
    return done.returncode, done.stdout, done.stderr


def show(arguments):
    return "lumetra " + " ".join(repr(a) if not a or " " in a or "\n" in a else a for a in arguments)


def written(name):
    return os.path.isfile(os.path.join(work, name))


def expect(arguments, code, says=(), never=(), files=(), no_files=(), extra_env=None):
    for name in list(files) + list(no_files):
        if written(name):
            os.remove(os.path.join(work, name))
    got, out, err = start(arguments, extra_env)
    what = f"{show(arguments)}: "
    if got != code:
        failures.append(f"{what}exit code {got}, not {code}:\n{out}{err}")
    for pattern in says:
        if not re.search(pattern, err):
            failures.append(f"{what}the standard error does not say /{pattern}/:\n{err}")
    for pattern in never:
        if re.search(pattern, err):
            failures.append(f"{what}the standard error says /{pattern}/:\n{err}")
    failures.extend(f"{what}{name} was not written" for name in files if not written(name))
    failures.extend(f"{what}{name} was written" for name in no_files if written(name))
    return out, err


# Without a display: the command line is checked first, then one line names -console.
no_display = r"^lumetra: no display to open the window on \(DISPLAY is not set\); without one, start it with -console"
for arguments in ([], ["-d", "desk.kxs"], ["-l", "desk.kxs", "-MWS", "FULL"]):
    _, err = expect(arguments, 1, says=[no_display])
    if err.count("\n") != 1:
        failures.append(f"{show(arguments)}: {err.count(chr(10))} lines on the standard error, not one:\n{err}")
unused_display = next(f":{n}" for n in range(4242, 4342) if not os.path.exists(f"/tmp/.X11-unix/X{n}"))
expect([], 1, says=[rf'^lumetra: the display "{unused_display}" could not be opened; .* -console'],
       extra_env={"DISPLAY": unused_display})
# A platform the layer has no plugin for is the cause, whatever the display: the line names it.
expect(["-platform", "bogus", "-d", "desk.kxs"], 1,
       says=[r'^lumetra: the window system could not start: .*"bogus".*; to run without a window, start it with -console'],
       never=["could not be opened", "Reinstalling"], extra_env={"DISPLAY": unused_display})
for arguments, unknown in ((["-SaveSpc", "x.csv"], "-SaveSpc"), (["-d", "desk.kxs", "--no-such-switch"], "--no-such-switch")):
    expect(arguments, 1, says=[rf'^lumetra: The switch "{unknown}" is not one of'], never=["display"])
expect(["-l", "a\nb.kxs"], 1, says=[r'"a\\nb.kxs" of "-l" holds a line break'], never=["display"])
for arguments in (["-h"], ["--help"], ["-console", "-h"]):
    out, _ = expect(arguments, 0)
    if not out.startswith("usage: lumetra"):
        failures.append(f"{show(arguments)} printed no usage:\n{out}")
# The window system layer's own switches are not called unknown.
expect(["-platform", "xcb", "-style=fusion", "-d", "desk.kxs"], 1, says=[no_display], never=["not one of"])

# A console run: every switch without its value, unknown option key, value with a line break
# and file that is no desktop is named, and the run fails; the rest of the line is still done.
console = ["-console", "-d", "desk.kxs"]
takes_a_value = r'The switch "{}" takes a value \(.*\), but {}: nothing was done for it'
cases = [
    (console + ["-SaveScp"], [takes_a_value.format("-SaveScp", "nothing follows it")], [], []),
    (console + ["-SaveScp", "-SaveAll", "run"],
     [takes_a_value.format("-SaveScp", 'the switch "-SaveAll" follows it')], ["run.kxs"], ["-SaveAll", "-SaveAll.kxs"]),
    (console + ["-SaveAll"], [takes_a_value.format("-SaveAll", "nothing follows it")], [], []),
    (console + ["-SaveImg"], [takes_a_value.format("-SaveImg", "nothing follows it")], [], []),
    (console + ["-MWS", "-SaveAll", "run"], [takes_a_value.format("-MWS", 'the switch "-SaveAll" follows it')],
     ["run.kxs"], []),
    (console + ["-SaveAll", "run", "-MWS"], [takes_a_value.format("-MWS", "nothing follows it")], ["run.kxs"], []),
    (["-console", "-d"], [takes_a_value.format("-d", "nothing follows it")], [], []),
    (["-console", "-l"], [takes_a_value.format("-l", "nothing follows it")], [], []),
    (console + ["-SaveScp", "o.csv,Idnex=2"], [r'-SaveScp "o.csv": nothing was saved: "Idnex" is no option'],
     [], ["o.csv"]),
    (console + ["-SaveImg", "g.png,width=100"], [r'-SaveImg "g.png": nothing was saved: "width" is no option'],
     [], ["g.png"]),
    (console + ["-SaveAll", "a\nb.kxs"], [r'The value "a\\nb.kxs" of "-SaveAll" holds a line break'], [],
     ["a.kxs", "a", "b.kxs"]),
    (["-console", "-d", "/usr"], [r'"/usr" after -d is no desktop: it is a folder'], [], []),
    (["-console", "-d", "/dev/zero"], [r'"/dev/zero" after -d is no desktop: it is a device'], [], []),
]
for arguments, says, files, no_files in cases:
    expect(arguments, 1, says=says, files=files, no_files=no_files,
           never=[r"Missing files", r'"/usr" is not one of', r"Aborted|core dumped"])
# A folder (named with or without its "/", or only by the "/") or a device is no file to save
# to: every save switch refuses it by name, and writes nothing inside or beside it.
os.makedirs(os.path.join(work, "o"))
os.mkfifo(os.path.join(work, "pipe"))
# A folder that the name becomes once it has the settings extension is refused by that name (the
# desktop has no live object for -SaveObj to save).
os.makedirs(os.path.join(work, "taken.kxs"))
for switch in ("SaveAll", "SaveScp", "SaveGen"):
    expect(console + [f"-{switch}", "taken"], 1, never=["Cannot write"],
           says=[rf'-{switch} "taken": nothing was saved: "taken.kxs" is a folder, not a file'])
for switch in ("SaveAll", "SaveScp", "SaveGen", "SaveObj", "SaveImg"):
    for name, kind in (("o/", "a folder"), ("o", "a folder"), ("absent/", "a folder"), ("/dev/null", "a device"),
                       ("pipe", "a device")):
        expect(console + [f"-{switch}", name], 1,
               says=[rf'-{switch} "{re.escape(name)}": nothing was saved: "{re.escape(name)}" is {kind}'],
               no_files=["o/.kxs", "o.kxs", "absent/.kxs", "/dev/null.kxs", "pipe.kxs"])
# What the line asks for, all of it there: exit 0. A negative number is a value, not a switch.
expect(console + ["-SaveScp", "o.csv,ColumnSeparator=Comma,Index=1", "-SaveImg", "g.png,w=100,h=50,Index=1",
                  "-SaveAll", "run,NoData", "-MWS", "-8,0,800,600"], 0, files=["o.csv", "g.png", "run.kxs"])

print("\n".join(failures) if failures else "every command line did what it asked or named what it did not")
sys.exit(1 if failures else 0)
