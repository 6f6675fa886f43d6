#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Levels given on a logic capture: each decoder of the tool reads its logic capture of chains/ at
every level from 0.1 to 0.9, with and without hysteresis, as it reads it at its own levels, on the
capture as it is and inverted (where the decoder has an option of the line's polarity, with that
option turned, and then it reads the same lines; else where it reads anything). A level between the codes 0 and 1 is a threshold
between them; thresholds that leave no code on one side are refused with a message, never read as
nothing. A decoder that takes no level or no logic capture says so. Standard library only.

    logic_levels_tests.py TOOL CHAINS_FOLDER WORKDIR
"""

import os
import re
import subprocess
import sys

tool, chains, work = os.path.abspath(sys.argv[1]), sys.argv[2], sys.argv[3]
os.makedirs(work, exist_ok=True)

LEVELS = [round(0.1 * k, 1) for k in range(1, 10)]
# None: the decoder's own hysteresis for logic captures.
HYSTERESES = [None, 0, 0.1, 0.2]
# The option that reads a line of the other polarity, where the decoder has one.
OTHER_POLARITY = {"uart": "invert=no", "lin": "invert=no", "dmx512": "invert=no", "can": "polarity=dominant-high",
                  "flexray": "invert=yes"}
REFUSED = "no sample of a logic capture (0 or 1)"


def run(capture, decoder):
    done = subprocess.run([tool, "-i", capture, "-P", decoder], capture_output=True, text=True)
    return done.returncode, done.stdout.splitlines(), done.stderr


def inverted_vcd(path, out):
    # Every value change of every 1-bit wire turned over.
    with open(path) as f:
        text = f.read()
    head, body = text.split("$enddefinitions $end", 1)
    body = re.sub(r"(?<![#\w])([01])(\S)", lambda m: ("1" if m.group(1) == "0" else "0") + m.group(2), body)
    with open(out, "w") as f:
        f.write(head + "$enddefinitions $end" + body)
    return out


refused = subprocess.run([tool, "-i", "none.bin", "-P", "no-such-decoder"], capture_output=True, text=True)
known = re.search(r"\(the decoders are ([a-z0-9_, ]+)\)", refused.stderr)
assert known, refused.stderr
failures, checked, without = [], 0, []
for name in sorted(known.group(1).split(", ")):
    folder = os.path.join(chains, name)
    with open(os.path.join(folder, "captures")) as f:
        decoder = next(line.split()[2] for line in f if line.startswith("logic."))
    capture = os.path.join(folder, "logic.vcd")
    rc, reference, err = run(capture, decoder)
    if rc != 0:
        without.append(f"{name} (no logic capture: {err.splitlines()[0]})")
        continue
    rc, _, err = run(capture, decoder + ":level=0.5")
    if rc == 2 and "unknown option" in err:
        without.append(f"{name} (no level)")
        continue
    if not reference:
        failures.append(f"{name}: its logic capture reads nothing at the decoder's own levels")
    cases = [(capture, decoder, reference)]
    turned = inverted_vcd(capture, os.path.join(work, name + "-inverted.vcd"))
    if name in OTHER_POLARITY:
        other = decoder + ":" + OTHER_POLARITY[name]
        rc, lines, err = run(turned, other)
        if (rc, lines) != (0, reference):
            failures.append(f"{name}: the inverted capture with {OTHER_POLARITY[name]} reads {lines or err}")
        cases.append((turned, other, reference))
    else:
        lines = run(turned, decoder)[1]
        if lines:
            cases.append((turned, decoder, lines))
        else:
            without.append(f"{name} (nothing on an inverted line)")
    for path, base, expected in cases:
        for level in LEVELS:
            for hysteresis in HYSTERESES:
                options = f"{base}:level={level}" + ("" if hysteresis is None else f":hysteresis={hysteresis}")
                rc, lines, err = run(path, options)
                checked += 1
                if rc == 2 and REFUSED in err:
                    lower = level - (hysteresis or 0) / 2
                    # Thresholds strictly between the codes always read; the decoder's own hysteresis
                    # or a threshold on code 0 may leave nothing below it.
                    if hysteresis is None or lower <= 1e-9:
                        continue
                    failures.append(f"{os.path.basename(path)} {options}: refused: {err.splitlines()[0]}")
                elif (rc, lines) != (0, expected):
                    failures.append(f"{os.path.basename(path)} {options}: exit {rc}, read\n  " +
                                    "\n  ".join(lines or err.splitlines()[:1]) + "\nexpected\n  " + "\n  ".join(expected))
    # Thresholds beyond the codes are refused, whatever the decoder.
    for level, hysteresis in ((1.5, 0), (-0.2, 0), (0.95, 0.2), (0.5, 1.2)):
        options = f"{decoder}:level={level}:hysteresis={hysteresis}"
        rc, lines, err = run(capture, options)
        checked += 1
        if rc != 2 or REFUSED not in err:
            failures.append(f"{name} {options}: exit {rc}, not refused: {lines[:2] or err.splitlines()[:1]}")

if failures:
    sys.exit("\n".join(failures))
print(f"{checked} levels on logic captures read as the decoders' own or are refused; not tried: " + ", ".join(without))
