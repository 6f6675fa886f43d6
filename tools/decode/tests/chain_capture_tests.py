#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Each decoder of the tool decodes the captures of its folder under chains/ to the lines beside
them: a logic capture (logic.*) and an analog one (analog.*), listed in the folder's "captures" file
as "file format decoder" (format "-": told by the file's name), and for each the expected lines in
<file stem>.expected; a run that fails expects "exit N: " and the first line of its message.
A decoder without a folder fails, so that a new chain comes with its captures (made by
chains/make_captures.py). Standard library only.

    chain_capture_tests.py TOOL CHAINS_FOLDER
"""

import os
import re
import subprocess
import sys

tool, chains = os.path.abspath(sys.argv[1]), sys.argv[2]
refused = subprocess.run([tool, "-i", "none.bin", "-P", "no-such-decoder"], capture_output=True, text=True)
known = re.search(r"\(the decoders are ([a-z0-9_, ]+)\)", refused.stderr)
assert known, refused.stderr
decoders = set(known.group(1).split(", "))
folders = {f for f in os.listdir(chains) if os.path.isdir(os.path.join(chains, f)) and not f.startswith("__")}
failures = [f"{d}: no folder {os.path.join(chains, d)} with its captures" for d in sorted(decoders - folders)]
failures += [f"{f}: a folder of no decoder of the tool" for f in sorted(folders - decoders)]


def decoded(folder, capture, fmt, decoder):
    args = [tool, "-i", capture, "-P", decoder] + ([] if fmt == "-" else ["-I", fmt])
    done = subprocess.run(args, cwd=folder, capture_output=True, text=True)
    if done.returncode != 0:
        return [f"exit {done.returncode}: {(done.stderr.splitlines() or [''])[0]}"]
    return done.stdout.splitlines()


checked = 0
for name in sorted(folders & decoders):
    folder = os.path.join(chains, name)
    with open(os.path.join(folder, "captures")) as f:
        runs = [line.split() for line in f if line.strip()]
    if {r[0].split(".")[0] for r in runs} != {"logic", "analog"}:
        failures.append(f"{name}: the captures file lists no logic and analog capture: {runs}")
    for capture, fmt, decoder in runs:
        if decoder.split(":")[0] != name:
            failures.append(f"{name}: {capture} is decoded by {decoder}")
        got = decoded(folder, capture, fmt, decoder)
        expected_path = os.path.join(folder, capture.split(".")[0] + ".expected")
        expected = open(expected_path).read().splitlines() if os.path.exists(expected_path) else None
        checked += 1
        if got != expected:
            failures.append(f"{name}/{capture} ({decoder}): decoded" + ("\n  ".join([""] + got) or " nothing") + "\nexpected" +
                            ("\n  ".join([""] + expected) or " nothing" if expected is not None else f" no {expected_path}"))

if failures:
    sys.exit("\n".join(failures))
print(f"the {len(decoders)} decoders decode their {checked} captures to the expected lines")
