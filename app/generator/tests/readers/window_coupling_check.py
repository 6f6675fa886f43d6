#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Checks the demo instrument's record taken while the generator window drove a simulated generator.

The window's rows must show what the user's clicks asked for (within 1e-6 relative: the generator
keeps its settings in fixed point and shows the value it holds, 0.6 V as 0.6000000015), and the record,
fitted by the demo instrument's least-squares fit of the waveform checks, must have the frequency,
amplitude and offset the rows show: the frequency within 1e-4, amplitude and offset within the
demo's noise and one code of the channel."""
import json
import sys
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
try:
    from waveform_checks import check_demo
except ImportError:
    print("numpy is missing")
    sys.exit(77)


def check_window(c):
    for setting, wanted in c["requested"].items():
        if setting not in c:
            return f"{c['name']}: the window shows no {setting} row"
        if abs(c[setting] - wanted) > 1e-6 * max(1.0, abs(wanted)):
            return f"{c['name']}: the {setting} row shows {c[setting]!r}, the clicks asked for {wanted!r}"
    if not c["output_on"]:
        return f"{c['name']}: F2 left the output off"
    return None


def main():
    folder = Path(sys.argv[1])
    cases = json.loads((folder / "cases.json").read_text())
    failures = [f for f in (check_window(c) or check_demo(folder, c) for c in cases) if f]
    for failure in failures:
        print(failure)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
