# SPDX-License-Identifier: GPL-3.0-or-later
"""Writes a demo desktop with a measured record in-process, converts it with `lumetra -console`
and reads what the conversion wrote with readers that share no code with the writers (Python's
csv and wave, a PNG header check and a RIFF walker).

Usage: check_console_conversion.py <lumetra_demo_desktop> <lumetra> <empty folder> [<record length>]
"""
import csv
import os
import struct
import subprocess
import sys
import time
import wave

demo, lumetra, folder = (os.path.abspath(a) for a in sys.argv[1:4])
record_length = sys.argv[4:5]


def path(name):
    return os.path.join(folder, name)


def run(command, **kwargs):
    done = subprocess.run(command, capture_output=True, text=True, **kwargs)
    assert done.returncode == 0, f"{command[0]} exited with {done.returncode}:\n{done.stdout}{done.stderr}"
    return done


run([demo, path("desk.kxs"), path("samples.txt")] + record_length)
with open(path("samples.txt"), encoding="ascii") as f:
    samples = [[float(v) for v in line.split()] for line in f]
assert samples and all(len(row) == 2 for row in samples), "two channels in the kept record"

# The conversion's own settings: the loaded instrument keeps the record it was saved with.
os.makedirs(path("config/Lumetra"))
with open(path("config/Lumetra/lumetra.ini"), "w", encoding="utf-8") as f:
    f.write("[Instrument]\nStart after load=never\n")
environment = dict(os.environ, XDG_CONFIG_HOME=path("config"), XDG_DATA_HOME=path("data"),
                   XDG_DOCUMENTS_DIR=path("docs"), XDG_RUNTIME_DIR=path("runtime"))
environment.pop("QT_QPA_PLATFORM", None)  # a console run needs no display of its own accord
os.makedirs(path("runtime"), mode=0o700)
started = time.monotonic()
run([lumetra, "-console", "-d", path("desk.kxs"), "-SaveScp", path("scope.csv") + ",ColumnSeparator=Comma",
     "-SaveScp", path("scope.wav"), "-SaveImg", path("graph.png"), "-SaveAll", path("run")],
    env=environment, cwd=folder)
print(f"console conversion of {len(samples)} samples per channel: {time.monotonic() - started:.2f} s wall time")

with open(path("scope.csv"), encoding="utf-8-sig", newline="") as f:
    lines = list(csv.reader(f, delimiter=","))
header, rows = lines[:9], lines[9:]
assert len(rows) == len(samples), f"{len(rows)} rows for {len(samples)} samples"
assert header[7][0] == "Relative time" and header[8][0] == "s", header[7:]
worst = 0.0
for row, expected in zip(rows, samples):
    for text, value in zip(row[1:3], expected):
        written = float(text)
        assert abs(written - value) <= 5.0000001e-8 * abs(value), f"{text} for {value!r}"
        worst = max(worst, abs(written - value))

with wave.open(path("scope.wav")) as w:
    assert w.getnchannels() == 2 and w.getnframes() == len(samples), (w.getnchannels(), w.getnframes())

with open(path("graph.png"), "rb") as f:
    png = f.read(24)
assert png[:8] == b"\x89PNG\r\n\x1a\n" and png[12:16] == b"IHDR", png
assert struct.unpack(">II", png[16:24]) == (800, 600), struct.unpack(">II", png[16:24])


def chunks(data, at, end):
    """The chunks between at and end: (ID, form type or None, body start, body end)."""
    found = []
    while at + 8 <= end:
        cid, size = data[at:at + 4], struct.unpack("<I", data[at + 4:at + 8])[0]
        body = at + 8
        assert body + size <= end, f"{cid} overruns its container"
        form = data[body:body + 4] if cid in (b"RIFF", b"LIST") else None
        found.append((cid, form, body, body + size))
        at = body + size + (size & 1)
    assert at == end, f"{end - at} bytes left after the chunks"
    return found


with open(path("run.kxs"), "rb") as f:
    desktop = f.read()
(top,) = chunks(desktop, 0, len(desktop))
assert top[:2] == (b"RIFF", b"DESK"), top[:2]
inside = chunks(desktop, top[2] + 4, top[3])
names = [form.decode() if form else cid.decode() for cid, form, _, _ in inside]
for wanted in ("TREE", "TREW", "SCHW", "OVMO", "INST", "SISC", "DESC", "SAVO", "VUZO"):
    assert wanted in names, f"{wanted} missing from the desktop: {names}"
print("all files read back")
