# SPDX-License-Identifier: GPL-3.0-or-later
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

A difference is named by the path of the first chunk that differs, as the containers' types and
names lead to it (DESK/INST "Demo instrument"/SRC  "Channel"[1]/PROP "HighImpedance": only in the
saved file). A setting added later is stored only away from its default, so that these files keep
their bytes (docs/recipes.md, "Which of the three ways a setting is saved").

Usage: check_kept_desktops.py <lumetra> <lumetra_desktop_kinds> <kept folder> <empty folder>
"""
import os
import subprocess
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "../../app/main/tests/readers"))
from walk_desktop import chunks  # noqa: E402  (the reader that shares no code with the writer)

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
    where = first_difference(expected, (0, len(expected)), got, (0, len(got)), "")
    return [f"{name}: {len(got)} bytes saved for {len(expected)} loaded; first difference: {where}"]


def labels(data, found):
    """Each chunk's name in a path: a plain chunk's ID, a container's type and "NAME", and its
    number among the chunks of the same name beside it when there are several."""
    names = []
    for cid, form, body, stop in found:
        if form is None:
            names.append(cid.decode("latin-1"))
            continue
        named = [data[s:e] for c, f, s, e in chunks(data, body + 4, stop, "NAME") if c == b"NAME"]
        text = form.decode("latin-1") + (f' "{named[0].decode("utf-16-le", "replace")}"' if named else "")
        names.append(text)
    counted = []
    for k, text in enumerate(names):
        counted.append(f"{text}[{names[:k].count(text)}]" if names.count(text) > 1 else text)
    return counted


def inside(path, name):
    return f"{path}/{name}" if path else name


def first_difference(loaded, loaded_span, saved, saved_span, path):
    """The path of the first chunk in which the saved file differs from the loaded one, and how."""
    old = chunks(loaded, *loaded_span, path or "file")
    new = chunks(saved, *saved_span, path or "file")
    old_names, new_names = labels(loaded, old), labels(saved, new)
    for k in range(max(len(old), len(new))):
        if k >= len(old) or (k < len(new) and new_names[k] not in old_names):
            return f"{inside(path, new_names[k])}: only in the saved file"
        if k >= len(new) or old_names[k] not in new_names:
            return f"{inside(path, old_names[k])}: only in the loaded file"
        (_, form, old_body, old_stop), (_, _, new_body, new_stop) = old[k], new[k]
        if old_names[k] != new_names[k]:
            return f"{path}: {new_names[k]} saved where the loaded file has {old_names[k]}"
        if loaded[old_body:old_stop] == saved[new_body:new_stop]:
            continue
        here = inside(path, old_names[k])
        if form is None:
            return f"{here}: {new_stop - new_body} bytes saved for {old_stop - old_body} loaded, other values"
        return first_difference(loaded, (old_body + 4, old_stop), saved, (new_body + 4, new_stop), here)
    return f"{path or 'file'}: the same chunks, other padding bytes"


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
