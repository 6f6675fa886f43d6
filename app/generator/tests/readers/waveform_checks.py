#!/usr/bin/env python3
"""Recomputes with numpy what the data-fed generator and the profile workers wrote.

Device data: the input divided by its largest magnitude (unchanged when that is 0), as float32,
held to the device length: output j takes input floor(j * n_in / n_out). Within one float32 step.
Ramp: start + i * delta exactly. Exponential: start * exp(i * ln(stop / start) / (n - 1)), both
ends included, within 2 float32 steps (1e-12 relative in float64)."""
import json
import sys
from pathlib import Path

try:
    import numpy as np
except ImportError:
    print("numpy is missing")
    sys.exit(77)


def float_steps(a, b):
    a = np.asarray(a, np.float32).view(np.int32).astype(np.int64)
    b = np.asarray(b, np.float32).view(np.int32).astype(np.int64)
    a = np.where(a < 0, -(a & 0x7FFFFFFF), a)
    b = np.where(b < 0, -(b & 0x7FFFFFFF), b)
    return np.abs(a - b)


def check_setdata(folder, c):
    x = np.fromfile(folder / c["input"], dtype=np.int16 if c["input_type"] == "int16" else np.float64)
    x = x.astype(np.float64)
    out = np.fromfile(folder / c["output"], dtype=np.float32)
    if len(out) != c["output_length"] or len(out) != c["device_length"]:
        return f"{c['name']}: {len(out)} samples written, {c['device_length']} for the device"
    peak = np.max(np.abs(x))
    y = (x / peak).astype(np.float32) if peak > 0 else x.astype(np.float32)
    held = y[(np.arange(len(out)) * len(x)) // len(out)]
    steps = float_steps(out, held)
    if steps.max() > 1:
        j = int(np.argmax(steps))
        return f"{c['name']}: sample {j} is {out[j]!r}, numpy gives {held[j]!r}"
    return None


def check_profile(folder, c):
    n = c["length"]
    values = np.fromfile(folder / c["output"], dtype=np.float64)
    i = np.arange(n, dtype=np.float64)
    if c["name"] == "ramp":
        expected = c["start"] + i * c["delta"]
        if not np.array_equal(values, expected):
            j = int(np.argmax(values != expected))
            return f"ramp: value {j} is {values[j]!r}, expected {expected[j]!r}"
        return None
    expected = c["start"] * np.exp(i * np.log(c["stop"] / c["start"]) / (n - 1))
    if c["stored_type"] == "float32":
        stored = np.fromfile(folder / (c["name"] + ".stored"), dtype=np.float32)
        steps = float_steps(stored, expected.astype(np.float32))
        if steps.max() > 2:
            j = int(np.argmax(steps))
            return f"{c['name']}: value {j} is {stored[j]!r}, numpy gives {expected[j]!r}"
        ends = (stored[0], stored[-1])
    else:
        error = np.max(np.abs(values / expected - 1))
        if error > 1e-12:
            return f"{c['name']}: relative error {error}"
        ends = (values[0], values[-1])
    if not (np.isclose(ends[0], c["start"], rtol=1e-6) and np.isclose(ends[1], c["stop"], rtol=1e-6)):
        return f"{c['name']}: ends {ends}, expected {c['start']} and {c['stop']}"
    return None


def main():
    folder = Path(sys.argv[1])
    cases = json.loads((folder / "cases.json").read_text())
    failures = [f for f in (check_setdata(folder, c) if c["kind"] == "setdata" else check_profile(folder, c)
                            for c in cases) if f]
    for failure in failures:
        print(failure)
    print(f"{len(cases)} cases, {len(failures)} failures")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
