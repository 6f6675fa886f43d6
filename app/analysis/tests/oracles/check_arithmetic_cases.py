# SPDX-License-Identifier: GPL-3.0-or-later
"""Compares the arithmetic and record-keeping outputs that write_arithmetic_cases wrote with numpy
and scipy.

Exit code 0: every case agrees; 1: a case differs; 77: numpy or scipy is missing (skipped).
"""
import json
import os
import sys

try:
    import numpy as np
    from scipy import signal
except ImportError as missing:
    print(f"skipped: {missing}")
    sys.exit(77)

folder = sys.argv[1]
failures = []


def load(name):
    return np.fromfile(os.path.join(folder, name), dtype="<f8")


def agree(case, got, expected, rtol, atol):
    if got.shape != expected.shape:
        failures.append(f"{case['name']}: {got.shape} values, expected {expected.shape}")
    elif not np.allclose(got, expected, rtol=rtol, atol=atol, equal_nan=True):
        worst = int(np.nanargmax(np.abs(got - expected)))
        failures.append(f"{case['name']}: at {worst} {got[worst]!r}, expected {expected[worst]!r}")


def integrate(case):
    x, dt, pole = load(case["x"]), case["dt"], case["pole"]
    if pole == 0:
        expected = np.cumsum(x) * dt
    else:
        k = max(0.0, 1 - dt * pole * 2 * np.pi)
        expected = signal.lfilter([dt], [1, -k], x)
    agree(case, load(case["y"]), expected, 1e-9, 1e-12)


def diff(case):
    x = load(case["x"])
    expected = np.diff(x) * case.get("gain", 1) / case["dt"]
    agree(case, load(case["y"]), expected, 1e-12, 1e-9)


def diff_index(case):
    y, pos = load(case["x"]), load(case["pos"])
    expected = np.diff(y) / (np.diff(pos) * case["dt"])
    agree(case, load(case["y"]), expected, 1e-6, 1e-6)


def hold(case):
    x, n, f = load(case["x"]), case["n"], case["factor"]
    records = x.reshape(-1, n)
    h = records[0].copy()
    for r in records[1:]:
        d = r - h
        rises = d > 0 if case["max"] else d < 0
        h = np.where(rises, r, h + f * d)
    agree(case, load(case["y"]), h, 1e-12, 1e-12)


def clip(case):
    scaled = load(case["x"]) * case["gain"] + case["offset"]
    expected = np.clip(scaled, case["low"], case["high"])
    if case["single"]:
        expected = expected.astype(np.float32).astype(np.float64)
    tolerance = 1e-6 if case["single"] else 1e-9
    agree(case, load(case["y"]), expected, tolerance, tolerance * 100)


checks = {"integrate": integrate, "diff": diff, "diff_index": diff_index, "hold": hold, "clip": clip}
with open(os.path.join(folder, "index.json")) as index:
    cases = json.load(index)
for case in cases:
    checks[case["kind"]](case)
for failure in failures:
    print(failure)
print(f"{len(cases)} cases, {len(failures)} differing")
sys.exit(1 if failures else 0)
