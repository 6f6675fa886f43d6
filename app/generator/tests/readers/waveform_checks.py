#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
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
sweep: these sines sweep over an octave).

Demo instrument: the first channel's record while it follows a simulated generator is fitted by
least squares (scipy): a sine or a triangle of free frequency, amplitude, phase and offset (and
symmetry); a square's levels give amplitude and offset, a straight line through its rising edges
the frequency. The frequency is within 1e-4 of the generator's, amplitude and offset within the
demo's noise (0.5 % of the amplitude) and one code of the channel's resolution; with the output
off the record is flat at 0."""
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


def demo_shape(wave, p, symmetry):
    p = np.mod(p, 1.0)
    if wave == "sine":
        return np.sin(2 * np.pi * p)
    if wave == "triangle":
        return np.where(p < symmetry, -1 + 2 * p / symmetry, 1 - 2 * (p - symmetry) / (1 - symmetry))
    return np.where(p < symmetry, 1.0, -1.0)


def check_demo(folder, c):
    if "output" not in c:
        return f"{c['name']}: no record was measured"
    x = np.fromfile(folder / c["output"], dtype=np.float64)
    fs, a, o = c["sample_frequency"], c["amplitude"], c["offset"]
    code = 2 * c["range"] / 2 ** c["resolution"]
    t = np.arange(len(x)) / fs
    if not c["output_on"]:
        if np.max(np.abs(x)) > code + 1e-3:
            return f"{c['name']}: the record reaches {np.max(np.abs(x))} with the output off"
        return None
    tolerance = 0.005 * a + code
    if c["wave"] == "square":
        middle = 0.5 * (np.max(x) + np.min(x))
        high, low = np.median(x[x > middle]), np.median(x[x < middle])
        amplitude, offset = 0.5 * (high - low), 0.5 * (high + low)
        rising = np.flatnonzero((x[:-1] < middle) & (x[1:] >= middle)) + 0.5
        periods = np.round((rising - rising[0]) * c["frequency"] / fs)
        frequency = fs / np.polyfit(periods, rising, 1)[0]
    else:
        from scipy.optimize import least_squares

        # Every tenth sample still spans the whole record, which sets the frequency's precision.
        tk, xk = t[::10], x[::10]

        def residual(v):
            f, amp, ph, off, sym = v
            return amp * demo_shape(c["wave"], f * tk + ph, sym) + off - xk

        best = None
        for start in np.linspace(0, 1, 4, endpoint=False):
            fit = least_squares(residual, [c["frequency"], a, start, o, c["symmetry"]],
                                bounds=([0, 0, -2, -10, 0.01], [np.inf, np.inf, 3, 10, 0.99]))
            if best is None or fit.cost < best.cost:
                best = fit
        frequency, amplitude, _, offset, _ = best.x
    if abs(frequency / c["frequency"] - 1) > 1e-4:
        return f"{c['name']}: frequency {frequency!r}, the generator {c['frequency']!r}"
    if abs(amplitude - a) > tolerance or abs(offset - o) > tolerance:
        return f"{c['name']}: amplitude {amplitude!r} and offset {offset!r}, the generator {a} and {o}"
    return None


def main():
    folder = Path(sys.argv[1])
    cases = json.loads((folder / "cases.json").read_text())
    checks = {"setdata": check_setdata, "profile": check_profile, "sweep": check_sweep, "demo": check_demo}
    failures = [f for f in (checks[c["kind"]](folder, c) for c in cases) if f]
    for failure in failures:
        print(failure)
    print(f"{len(cases)} cases, {len(failures)} failures")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
