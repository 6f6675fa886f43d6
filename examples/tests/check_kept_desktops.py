"""A desktop saved by an earlier build loads in this one and saves to the same bytes.

examples/tests/data/desktops holds desktops of every kind a user keeps, as an earlier build saved them:
demo.kxs (the demo oscilloscope measured, its record in a graph; lumetra_demo_desktop),
every_sink_and_decoder.kxs and grid_with_lua_filter.kxs (lumetra_desktop_kinds). Each is opened
without a window and saved again (`lumetra -console -d kept -SaveAll again`): the bytes must not
change, so every stored class, GUID, translator and setting reads back as it was written; only the
version stamp of the program that saved it ("SVER") is this build's.

The same holds for the desktops this build writes: lumetra_desktop_kinds writes them afresh, the
program saves them once (its save adds what an in-process writer leaves out, its version stamps
and window companions, and puts the graph's proxy behind the instrument in the object scheme),
and from then on a load and a save give the bytes back.

Usage: check_kept_desktops.py <lumetra> <lumetra_desktop_kinds> <kept folder> <empty folder>
"""
import os
import subprocess
import sys

lumetra, kinds, kept, folder = (os.path.abspath(a) for a in sys.argv[1:5])


def path(name):
    return os.path.join(folder, name)


# The program's own settings: a loaded instrument keeps the record it was saved with.
os.makedirs(path("config/Lumetra"))
with open(path("config/Lumetra/lumetra.ini"), "w", encoding="utf-8") as f:
    f.write("[Instrument]\nStart after load=never\n")
os.makedirs(path("runtime"), mode=0o700)
environment = dict(os.environ, XDG_CONFIG_HOME=path("config"), XDG_DATA_HOME=path("data"),
                   XDG_DOCUMENTS_DIR=path("docs"), XDG_RUNTIME_DIR=path("runtime"))
environment.pop("QT_QPA_PLATFORM", None)  # a console run needs no display of its own accord


def run(command, **kwargs):
    done = subprocess.run(command, capture_output=True, text=True, env=environment, cwd=folder, **kwargs)
    assert done.returncode == 0, f"{command[0]} exited with {done.returncode}:\n{done.stdout}{done.stderr}"


def saved_again(source, target):
    run([lumetra, "-console", "-d", source, "-SaveAll", target])
    with open(target, "rb") as f:
        return f.read()


def program_stamp(data):
    """The data of the root's "SVER" chunk: the version of the program that saved the file."""
    at = data.find(b"SVER", 12)
    return (at + 8, at + 16) if at >= 0 else None


def expect_same(name, expected, got):
    # A desktop saved by an earlier release carries that release's version, and its save by this
    # build this build's: the rest must not change.
    stamp = program_stamp(expected)
    if stamp and stamp == program_stamp(got):
        expected = expected[:stamp[0]] + got[stamp[0]:stamp[1]] + expected[stamp[1]:]
    if expected == got:
        return []
    at = next((k for k, (a, b) in enumerate(zip(expected, got)) if a != b), min(len(expected), len(got)))
    return [f"{name}: {len(got)} bytes saved for {len(expected)} loaded, the first difference at byte {at}"]


failures = []
names = sorted(n for n in os.listdir(kept) if n.endswith(".kxs"))
assert {"demo.kxs", "every_sink_and_decoder.kxs", "grid_with_lua_filter.kxs"} <= set(names), names
for name in names:
    with open(os.path.join(kept, name), "rb") as f:
        original = f.read()
    failures += expect_same(name, original, saved_again(os.path.join(kept, name), path("again-" + name)))

for kind in ("every-sink-and-decoder", "grid-with-lua-filter"):
    run([kinds, kind, path(kind + ".kxs")], timeout=300)
    saved_again(path(kind + ".kxs"), path(kind + "-1.kxs"))
    once = saved_again(path(kind + "-1.kxs"), path(kind + "-2.kxs"))
    failures += expect_same(kind + " as this build saves it", once,
                            saved_again(path(kind + "-2.kxs"), path(kind + "-3.kxs")))

assert not failures, "\n".join(failures)
print(f"{len(names)} kept desktops and 2 written ones save to the bytes they were loaded from")
