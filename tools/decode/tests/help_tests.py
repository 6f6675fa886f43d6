#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""The help names every decoder the tool has, each on a line of its own under "decoders:", and no
other: the tool's answer to an unknown decoder lists the ones it has. Standard library only.

    help_tests.py TOOL
"""

import re
import subprocess
import sys

tool = sys.argv[1]
shown = subprocess.run([tool, "--help"], capture_output=True, text=True, check=True).stdout
section = re.search(r"^decoders: (.*?)^\S", shown, re.M | re.S)
assert section, shown
in_help = re.findall(r"^(?:decoders:)? *([a-z0-9_]+):", "decoders: " + section.group(1), re.M)
refused = subprocess.run([tool, "-i", "none.bin", "-P", "no-such-decoder"], capture_output=True, text=True)
assert refused.returncode == 2, refused
known = re.search(r"unknown decoder: no-such-decoder \(the decoders are ([a-z0-9_, ]+)\)", refused.stderr)
assert known, refused.stderr
assert sorted(in_help) == sorted(known.group(1).split(", ")), (in_help, known.group(1))
print(f"the help names the {len(in_help)} decoders the tool has")
