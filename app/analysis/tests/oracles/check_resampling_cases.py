#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Checks the resampling cases written by write_resampling_cases against numpy's forms of the
same definitions: straight lines between the samples (np.interp), for averaging the mean of the
input over each output's interval (the running integral, np.interp at the interval edges,
np.diff), and for sample and hold the last sample at or before each output's position. The
first output lies at the first sample's position times the ratio, rounded up. Exit code 77 when
numpy is missing."""

import json
import os
import sys

try:
    import numpy as np
except ImportError:
    print("numpy is missing: the resampling cases are not checked")
    sys.exit(77)


def doubles(path):
    return np.fromfile(path, dtype="<f8")


def expected(case, y, positions, count):
    R = case["ratio"]
    step = 1 / R
    first, out_first = int(case["first"]), int(case["outputFirst"])
    n = len(y)
    if positions is None:
        positions = np.arange(first, first + n, dtype=float)
        held = False
    else:
        held = True
    if case["method"] == "hold":
        # Output j lies at input position j / R: the sample in effect there, the first before it.
        at = np.floor(np.arange(out_first, out_first + count) / R)
        return y[np.clip(np.searchsorted(positions, at, side="right") - 1, 0, n - 1)]
    if case["method"] == "linear" or R >= 1:
        grid = np.arange(out_first, out_first + count) / R
        return np.interp(grid, positions, y)
    edges = np.arange(out_first, out_first + count + 1) * step
    if not held:
        # Sample k covers [k, k + 1): its running integral at the whole positions.
        steps = np.arange(first, first + n + 1, dtype=float)
        integral = np.concatenate(([0.0], np.cumsum(y)))
    else:
        # Sample k holds from its position to the next one.
        steps = positions
        integral = np.concatenate(([0.0], np.cumsum(y[:-1] * np.diff(positions))))
    return np.diff(np.interp(edges, steps, integral)) / step


def main(folder):
    with open(os.path.join(folder, "cases.json")) as f:
        cases = json.load(f)
    failures = 0
    for case in cases:
        stem = os.path.join(folder, case["file"])
        y = doubles(stem + ".in")
        out = doubles(stem + ".out")
        positions = doubles(stem + ".pos") if case["base"] != "linear" else None
        if len(out) == 0:
            print("no output:", case)
            failures += 1
            continue
        start = positions[0] if positions is not None else case["first"]
        if case["outputFirst"] != np.ceil(start * case["ratio"]):
            failures += 1
            print("first output %d, not at ceil(%d x R):" % (case["outputFirst"], start), case)
            continue
        want = expected(case, y, positions, len(out))
        largest = max(1.0, float(np.max(np.abs(want))))
        # A position far into the axis keeps fewer bits of its fraction: both sides round it.
        fraction = 8 * np.finfo(float).eps * (abs(start) + len(y) * 30)
        relative = {"Float64": 1e-12, "Float32": 4e-6, "exact": 0.0}[case["outputType"]]
        tolerance = (relative + (fraction if relative else 0.0)) * largest
        error = float(np.max(np.abs(out - want)))
        if not error <= tolerance:
            failures += 1
            print("mismatch %.3g > %.3g:" % (error, tolerance), case)
    print("%d of %d resampling cases agree with numpy" % (len(cases) - failures, len(cases)))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1]))
