#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Checks the spectral workers' results written by write_spectra_cases against numpy.

compare_spectra_cases.py <folder>; exit code 77 when numpy is missing."""
import json
import os
import sys

try:
    import numpy as np
except ImportError:
    print("numpy is missing: skipped")
    sys.exit(77)

folder = sys.argv[1]
failures = []


def load(name):
    return np.fromfile(os.path.join(folder, name), dtype="<f8")


def check(case, what, ok, detail=""):
    if not ok:
        failures.append(f"{case['name']}: {what} {detail}")


def fourier(case):
    n = case["n"]
    x = load(case["x"])[:n]
    w = load(case["window"])
    got = load(case["spectrum"])
    want = np.abs(np.fft.rfft(x * w / w.mean())) * 2 / n
    want[0] /= 2
    want = want[: n // 2]
    check(case, "bin count", got.shape == want.shape, f"{got.shape} != {want.shape}")
    if got.shape == want.shape:
        err = np.max(np.abs(got - want)) / np.max(want)
        check(case, "magnitudes", err <= 1e-9, f"relative error {err:.3g}")
    axis = np.fft.rfftfreq(n, case["dt"])[: n // 2]
    check(case, "axis count", case["axis_count"] == axis.size)
    if axis.size > 1:
        check(case, "axis delta", abs(case["axis_delta"] - axis[1]) <= 1e-12 * axis[1])


def records(case):
    length = case["length"]
    return load(case["x"]).reshape(-1, length), load(case["y"]).reshape(-1, length)


def average(case):
    xs, ys = records(case)
    count = case["count"]
    held = None
    n = 0
    for r, (x, y) in enumerate(zip(xs, ys)):
        n = min(n + 1, count)
        held = x.copy() if held is None or n == 1 else held * (1 - 1 / n) + x * (1 / n)
        if n >= count and not case["running"]:
            n = 0
        scale = np.maximum(np.abs(held), 1.0)
        err = np.max(np.abs(y - held) / scale)
        check(case, f"record {r}", err <= 1e-12, f"relative error {err:.3g}")


def maxhold(case):
    xs, ys = records(case)
    f = case["falloff"]
    held = None
    for r, (x, y) in enumerate(zip(xs, ys)):
        if held is None:
            held = x.copy()
        else:
            held = np.where(held < x, x, held + f * (x - held))
        scale = np.maximum(np.abs(held), 1.0)
        err = np.max(np.abs(y - held) / scale)
        check(case, f"record {r}", err <= 1e-12, f"relative error {err:.3g}")


def log(case):
    x = load(case["x"])
    got = load(case["y"])
    with np.errstate(divide="ignore", invalid="ignore"):
        want = np.where(x > 0, case["gain"] * np.log(x) / np.log(case["base"]), -1000)
    if case["single"]:
        want = want.astype(np.float32).astype(np.float64)
        tol = np.maximum(np.abs(want), 1.0) * 2.0**-23
    else:
        tol = np.maximum(np.abs(want), 1.0) * 1e-14
    err = np.abs(got - want)
    check(case, "values", np.all(err <= tol), f"largest error {np.max(err):.3g}")


with open(os.path.join(folder, "index.json")) as index:
    cases = json.load(index)
kinds = {"fourier": fourier, "average": average, "maxhold": maxhold, "log": log}
for case in cases:
    kinds[case["kind"]](case)
print(f"{len(cases)} cases compared, {len(failures)} failures")
for failure in failures:
    print(failure)
sys.exit(1 if failures else 0)
