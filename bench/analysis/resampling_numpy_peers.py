#!/usr/bin/python3
"""The numpy forms of the resampling checks timed on 10^7 samples, as peers of
lumetra-analysis-bench: np.interp for interpolation; the cumulative sum, np.interp at the
interval edges and np.diff for averaging. Prints milliseconds per run; exits 77 without numpy."""

import sys
import timeit

try:
    import numpy as np
except ImportError:
    print("numpy is missing: no numpy peers")
    sys.exit(77)

N = 10_000_000
rng = np.random.default_rng(7)
samples = {"Int16": rng.integers(-32768, 32768, N).astype(np.int16)}
samples["Float64"] = samples["Int16"] * 0.001
x = np.arange(N, dtype=float)


def interpolate(y, R):
    return np.interp(np.arange(int(np.floor((N - 1) * R)) + 1) / R, x, y)


def average(y, R):
    step = 1 / R
    count = int(np.floor(N * R + 1e-12))
    integral = np.concatenate(([0.0], np.cumsum(y, dtype=float)))
    edges = np.arange(count + 1) * step
    return np.diff(np.interp(edges, np.arange(N + 1, dtype=float), integral)) / step


for name, form in (("interpolation", interpolate), ("average", average)):
    for R in (2, 2.5, 0.5, 0.4):
        if form is average and R >= 1:
            continue
        for type_name, y in samples.items():
            seconds = min(timeit.repeat(lambda: form(y, R), number=1, repeat=5))
            print("numpy %-13s R=%-4g %-7s %8.1f ms" % (name, R, type_name, seconds * 1000))
