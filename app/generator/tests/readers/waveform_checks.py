#!/usr/bin/env python3
"""Recomputes with numpy what the data-fed generator and the profile workers wrote.

Device data: the input divided by its largest magnitude (unchanged when that is 0), as float32,
held to the device length: output j takes input floor(j * n_in / n_out). Within one float32 step.
Ramp: start + i * delta exactly. Exponential: start * exp(i * ln(stop / start) / (n - 1)), both
ends included, within 2 float32 steps (1e-12 relative in float64).

Sweeps: the phase in cycles of sample k is rebuilt by the raw generator's integration rule.
A linear profile (start f1, growth d per sample, both in cycles per sample) is integrated in
closed form, k * (f1 + k * d / 2) + phase; a profile of stored values f_i (float32, the
exponential f1 * exp(i * ln(e / f1) / (n - 1))) advances the phase before each sample,
phase + sum of f_i * dt for i <= k. The waveform, normalised to its peak as the generator does,
is within 1e-5; the phase reached after the last sample is the whole number of periods N of the
sweep: within 1e-6 for a linear sweep, within 1e-3 for a logarithmic one, whose end frequency
takes one Newton step towards N on the continuous profile (the step leaves up to a few 1e-4
periods, and the stored profile, reaching the end frequency at its last sample, a little more);
and the instantaneous frequency of the analytic signal (scipy's
hilbert) of a sine follows the profile within 0.5 % between 5 % and 95 % of the record (the
frequency jumps back at the seam, which makes the analytic signal ripple more the wider the
sweep: these sines sweep over an octave)."""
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


def sweep_waveform(wave, fraction_source, symmetry):
    if wave == "sine":
        p = np.mod(fraction_source - symmetry * 0.5 + 1, 1.0)
        falling = 1 - symmetry
        return np.where(falling > p, np.cos(p * np.pi / falling),
                        np.cos(np.pi - falling * np.pi / symmetry + p * np.pi / symmetry))
    if wave == "triangle":
        p = np.mod(fraction_source + symmetry * 0.5, 1.0)
        rising, falling = 2 / symmetry, 2 / (1 - symmetry)
        return np.where(symmetry > p, -1 + p * rising, 1 + symmetry * falling - p * falling)
    p = np.mod(fraction_source, 1.0)
    return np.where(symmetry > p, 1.0, -1.0)


def check_sweep(folder, c):
    if "output" not in c:
        return f"{c['name']}: no waveform was delivered"
    out = np.fromfile(folder / c["output"], dtype=np.float32).astype(np.float64)
    n, dt, f1, e, T = c["length"], c["sample_interval"], c["f1"], c["end"], c["duration"]
    if len(out) != n:
        return f"{c['name']}: {len(out)} samples, {n} announced"
    if abs(n - T / dt) > 0.5 + 1e-6 * n:
        return f"{c['name']}: {n} samples at {1 / dt} Hz do not last {T} s"
    k = np.arange(n, dtype=np.float64)
    linear = c["mode"] == "linear" or c["f1"] == c["f2"]
    if linear:
        f0, d = f1 * dt, (e - f1) / n * dt
        phase = k * (f0 + k * (d * 0.5)) + c["phase"]
        total = n * (f0 + n * (d * 0.5))
        profile = f1 + k * (e - f1) / n
        periods = round(T * (c["f1"] + c["f2"]) / 2)
    else:
        profile = (f1 * np.exp(k * np.log(e / f1) / (n - 1))).astype(np.float32).astype(np.float64)
        steps = 0.0 + profile * dt
        phase = c["phase"] + np.cumsum(steps)
        total = float(np.sum(steps))
        g = np.log(c["f2"] / c["f1"])
        periods = round((c["f2"] - c["f1"]) * T / g)
    if abs(total - periods) > (1e-6 if linear else 1e-3):
        return f"{c['name']}: {total!r} periods, the sweep computed {periods}"
    expected = sweep_waveform(c["wave"], phase, c["symmetry"])
    expected = expected / np.max(np.abs(expected))
    error = np.abs(out - expected)
    if c["wave"] == "square":
        # Where the phase lies at an edge, rounding may put the sample on either side.
        p = np.mod(phase, 1.0)
        edge = np.minimum(np.minimum(p, 1 - p), np.abs(p - c["symmetry"])) < 1e-9
        error[edge] = 0
    if error.max() > 1e-5:
        j = int(np.argmax(error))
        return f"{c['name']}: sample {j} is {out[j]!r}, numpy gives {expected[j]!r}"
    if c["wave"] == "sine" and c["symmetry"] == 0.5:
        try:
            from scipy.signal import hilbert
        except ImportError:
            return None
        angle = np.unwrap(np.angle(hilbert(out)))
        frequency = np.diff(angle) / (2 * np.pi * dt)
        middle = slice(int(0.05 * n), int(0.95 * n))
        # Between samples k and k + 1 the frequency is that of the sample k + 1 (or the mean).
        reference = 0.5 * (profile[:-1] + profile[1:])
        deviation = np.abs(frequency[middle] / reference[middle] - 1)
        if deviation.max() > 0.005:
            j = int(np.argmax(deviation)) + middle.start
            return f"{c['name']}: instantaneous frequency {frequency[j]!r} at {j}, profile {reference[j]!r}"
    return None


def main():
    folder = Path(sys.argv[1])
    cases = json.loads((folder / "cases.json").read_text())
    checks = {"setdata": check_setdata, "profile": check_profile, "sweep": check_sweep}
    failures = [f for f in (checks[c["kind"]](folder, c) for c in cases) if f]
    for failure in failures:
        print(failure)
    print(f"{len(cases)} cases, {len(failures)} failures")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
