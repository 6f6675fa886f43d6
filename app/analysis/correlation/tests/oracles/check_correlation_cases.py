#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Checks the correlation workers' results written by write_correlation_cases against scipy.

check_correlation_cases.py <folder>; exit code 77 when numpy or scipy is missing."""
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


def physical(case, which):
    return load(case[which]) * case[which + "_gain"] + case[which + "_offset"]


def reference(case):
    a = physical(case, "a")
    b = physical(case, "b") if "b" in case else a
    na, nb = len(a), len(b)
    # scipy's direct method wherever it is affordable, its FFT method beyond.
    method = "direct" if case["algorithm"] == "direct" or na * nb <= 10**8 else "fft"
    r = signal.correlate(a, b, mode="full", method=method)
    lags = signal.correlation_lags(na, nb, mode="full")
    if case["normalization"] == "biased":
        r = r / max(na, nb)
    elif case["normalization"] == "unbiased":
        r = r / (np.minimum(nb, na - lags) - np.maximum(0, -lags))
    if "b" not in case:  # the autocorrelation: lags 0 .. N - 2
        keep = (lags >= 0) & (lags <= na - 2)
        r, lags = r[keep], lags[keep]
    return r, lags


def check(case):
    name = case["name"]
    want, lags = reference(case)
    got = load(case["r"])
    if got.shape != want.shape:
        failures.append(f"{name}: {got.shape[0]} lags, scipy has {want.shape[0]}")
        return
    if got.size == 0:
        return
    if int(case["first_lag"]) != lags[0]:
        failures.append(f"{name}: first lag {case['first_lag']}, scipy's is {lags[0]}")
    scale = np.max(np.abs(want))
    error = np.max(np.abs(got - want))
    if not error <= 1e-10 * max(scale, 1e-300):
        failures.append(f"{name}: largest difference {error:.3g} of the largest |R| {scale:.3g}")
    axis = load(case["lags"])
    if not np.allclose(axis, lags * case["delta"], rtol=1e-12, atol=1e-12 * case["delta"]):
        failures.append(f"{name}: the lag axis is not k * delta")
    if case["unit"] != "" or case["lag_unit"] != "s":
        failures.append(f"{name}: units '{case['unit']}' over '{case['lag_unit']}'")


with open(os.path.join(folder, "index.json")) as index:
    cases = json.load(index)
for case in cases:
    check(case)
for failure in failures:
    print(failure)
print(f"{len(cases)} correlation cases, {len(failures)} failures")
sys.exit(1 if failures else 0)
