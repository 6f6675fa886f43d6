#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Rebuilds the classic generator's waveforms from their written-out rules and reads the value
chunks and the recording index with struct and configparser, independently of the program."""
import configparser
import glob
import json
import math

import numpy as np
import os
import struct
import subprocess
import sys

folder = sys.argv[1]
chunkdump = sys.argv[2] if len(sys.argv) > 2 else None
with open(os.path.join(folder, "cases.json")) as f:
    cases = json.load(f)
failures = []


def half_waves(c, n):
    x = [math.nan] * n
    b = c["sampleFrequency"] / c["frequency"]
    a, o = c["amplitude"], c["offset"]
    s, e = b * c["symmetry"], b * (1 - c["symmetry"])
    sine = c["type"] == 0
    f = (math.pi / e if sine else 2 * a / e) if e != 0 else 1e50
    g = (math.pi / s if sine else 2 * a / s) if s != 0 else 1e50
    t = -c["phase"] * b + s / 2
    if t > 0:
        t -= b
    while math.trunc(t) < n - 1:
        k0 = math.ceil(t)
        for i in range(max(k0, 0), min(math.trunc(t + e), n - 1) + 1):
            x[i] = o + a * math.cos(f * (i - k0)) if sine else o + a - f * (i - k0)
        j0 = math.ceil(t + e)
        t = t + e + s
        for j in range(max(j0, 0), min(math.trunc(t), n - 1) + 1):
            x[j] = o - a * math.cos(g * (j - j0)) if sine else o - a + g * (j - j0)
    return x


def rnd(v):  # to the nearest integer, halves away from zero
    return int(math.floor(abs(v) + 0.5)) * (1 if v >= 0 else -1)


def square(c, n):
    x = [math.nan] * n
    b = c["sampleFrequency"] / c["frequency"]
    hi, lo = c["offset"] + c["amplitude"], c["offset"] - c["amplitude"]
    s, ph = b * c["symmetry"], c["phase"]
    clamp = lambda v: min(max(rnd(v), 0), n)
    rise = clamp(-ph * b + s)
    for i in range(clamp(-ph * b), rise):
        x[i] = hi
    for i in range(max(rise, 0), min(n, rnd((1 - ph) * b))):
        x[i] = lo
    p = 1
    while rnd((p - ph) * b) < n:
        k = rnd((p - ph) * b)
        fall = min(rnd((p - ph) * b + s), n)
        end = min(n, rnd((p + 1 - ph) * b))
        for i in range(max(k, 0), fall):
            x[i] = hi
        for i in range(max(fall, 0), end):
            x[i] = lo
        p += 1
    return x


for c in cases["waveforms"]:
    with open(os.path.join(folder, c["file"]), "rb") as f:
        got = struct.unpack(f"<{c['count']}d", f.read())
    want = square(c, c["count"]) if c["type"] == 2 else half_waves(c, c["count"])
    for i, (g, w) in enumerate(zip(got, want)):
        same = (math.isnan(g) and math.isnan(w)) or abs(g - w) <= 1e-12 * max(1.0, abs(w))
        if not same:
            failures.append(f"{c['file']} (type {c['type']}, symmetry {c['symmetry']}, phase {c['phase']}) "
                            f"sample {i}: {g} != {w}")
            break

with open(os.path.join(folder, "soge.bin"), "rb") as f:
    soge = f.read()
fields = struct.unpack("<iiddddd ii", soge) if len(soge) == 56 else None
want = cases["soge"]
if fields is None:
    failures.append(f"SOGE has {len(soge)} bytes")
else:
    kind, reserved, freq, phase, amp, off, sym, res, fixed = fields
    if (kind, reserved, freq, phase, amp, off, res, fixed) != (
            want["type"], 0, want["frequency"], want["phaseDegrees"], want["amplitude"], want["offset"],
            want["resolution"], want["fixedRange"]) or abs(sym - want["symmetry"]) > 1e-15:
        failures.append(f"SOGE {fields} != {want}")

with open(os.path.join(folder, "dcoo.bin"), "rb") as f:
    dcoo = f.read()
want = cases["dcoo"]
if len(dcoo) != 16 or struct.unpack("<iiii", dcoo) != (want["fillMode"], want["optionCode"], want["samples"],
                                                        want["wrapped"]):
    failures.append(f"DCOO {dcoo.hex()} != {want}")

rec = cases["recording"]
indexes = glob.glob(os.path.join(folder, "recording", "*.kxidx"))
if len(indexes) != 1:
    failures.append(f"recording indexes: {indexes}")
else:
    ini = configparser.ConfigParser(interpolation=None)
    ini.optionxform = str
    ini.read(indexes[0], encoding="utf-8-sig")  # the INI store writes a byte-order mark
    section = ini[rec["section"]] if rec["section"] in ini else None
    if section is None:
        failures.append(f"no section {rec['section']!r} in {ini.sections()}")
    else:
        prefix = section["FileName"]
        if " " in prefix or int(section["FileCount"]) != rec["files"] or int(section["DataSize"]) != rec["dataSize"] \
                or float(section["SampleFrequency"]) != rec["sampleFrequency"]:
            failures.append(f"index section {dict(section)}")
        for number in range(int(section["FileCount"])):
            name = os.path.join(folder, "recording", f"{prefix}{number:06d}.kxo")
            with open(name, "rb") as f:
                head = f.read(12)
            if head[:4] != b"RIFF":
                failures.append(f"{name} is no chunk file")
            if chunkdump:
                tree = subprocess.run([chunkdump, name], capture_output=True, text=True).stdout
                if not tree.startswith("RIFF.MIMO") or "DCOO" not in tree:
                    failures.append(f"{name}: the chunk tool shows no collector: {tree[:200]!r}")



def close(got, want, what):
    got, want = np.asarray(got, dtype=float), np.asarray(want, dtype=float)
    if got.shape != want.shape:
        failures.append(f"{what}: {got.shape} samples, expected {want.shape}")
    elif not np.allclose(got, want, rtol=1e-12, atol=1e-12):
        failures.append(f"{what}: {got} != {want}")


# Averages: groups of Count blocks by their mean, or the running recursion r = (k-1)/k r + s/k.
for number, c in enumerate(cases["averages"]):
    blocks, count = np.asarray(c["blocks"]), c["count"]
    running = np.zeros(blocks.shape[1])
    for j, got in enumerate(c["results"]):
        if c["stop"] and j >= count:
            want = np.mean(blocks[:count], axis=0)
        elif c["running"]:
            k = min(j + 1, count)
            running = (k - 1) / k * running + blocks[j] / k
            want = running
        else:
            start = j - j % count
            want = np.mean(blocks[start:j + 1], axis=0)
        close(got, want, f"average case {number} after block {j}")


# Sums and quotients: the fastest input is the master; every other input gives its sample at
# trunc(v + m r) (trunc(v) + m at the master's rate), limited to the samples it holds.
def combination(c):
    inputs = c["inputs"]
    rates = [i["rate"] for i in inputs]
    master = rates.index(max(rates))
    lo = max(i["start"] for i in inputs)
    hi = min(i["start"] + len(i["values"]) / i["rate"] for i in inputs)
    m_in = inputs[master]
    first = max(math.trunc((lo - m_in["start"]) * m_in["rate"]), 0)
    last = min(math.trunc((hi - m_in["start"]) * m_in["rate"]), len(m_in["values"]) - 1)
    n = max(last - first + 1, 0)
    m = np.arange(n)

    def aligned(i):
        s = inputs[i]
        v = (lo - s["start"]) * s["rate"]
        if s["rate"] == rates[master]:
            index = max(math.trunc(v), 0) + m
        else:
            index = np.trunc(v + m * (s["rate"] / rates[master])).astype(np.int64)
        return np.asarray(s["values"])[np.clip(index, 0, len(s["values"]) - 1)]

    own = np.asarray(m_in["values"][first:first + n])
    bit = lambda i: (c["mask"] >> i) & 1
    if c["kind"] == "sum":
        result = -own if bit(master) else own.copy()
        for i in range(len(inputs)):
            if i != master:
                result = result - aligned(i) if bit(i) else result + aligned(i)
        return result
    divisors = [i for i in range(len(inputs)) if bit(i)]
    used = None
    if not divisors:
        result, used = own.copy(), master
    else:
        if bit(master):
            result, first_divisor = own.copy(), master
        else:
            same = [i for i in divisors if inputs[i]["rate"] == rates[master]]
            first_divisor = same[0] if same else None
            result = aligned(first_divisor) if same else np.ones(n)
        for i in divisors:
            if i != first_divisor:
                result = result * aligned(i)
        result = np.where(result == 0, 1e15, 1 / np.where(result == 0, 1, result))
    for i in range(len(inputs)):
        if not bit(i) and i != used:
            result = result * aligned(i)
    return result


for number, c in enumerate(cases["combinations"]):
    close(c["result"], combination(c), f"{c['kind']} case {number} (mask {c['mask']})")



# The data collector's rules written out once more, for a UInt16 buffer (zero level 0x8000).
LEFT_TO_RIGHT, RIGHT_TO_LEFT = 0, 1
CONTINUE, STOP, FLUSH, SAVE_AND_FLUSH, OVERWRITE = 0, 1, 2, 3, 4
ZERO = 0x8000


class CollectorModel:
    def __init__(self, n, mode, option):
        self.buf = np.full(n, ZERO, dtype=np.uint16)
        self.mode, self.option = mode, option
        self.clear()

    def clear(self):
        self.buf[:] = ZERO
        self.s, self.wrapped, self.accepts = 0, False, True

    def block(self, block, continues):
        if not self.accepts and continues:
            return
        if not continues:
            self.clear()
        block = np.asarray(block, dtype=np.uint16)
        b, n, s, buf = len(block), len(self.buf), self.s, self.buf
        if b <= 0:
            return
        if b >= n:
            buf[:] = block[b - n:]
            self.s = n
            if self.option == STOP:
                self.accepts = False
        elif self.mode == RIGHT_TO_LEFT:
            if s + b <= n:
                buf[n - s - b:n - b] = buf[n - s:n].copy()
                buf[n - b:] = block
                self.s = s + b
            elif self.option == CONTINUE:
                buf[:n - b] = buf[b:].copy()
                buf[n - b:] = block
                self.s = n
            elif self.option == STOP:
                f = n - s
                if s > 0:
                    buf[:s] = buf[n - s:].copy()
                if f > 0:
                    buf[n - f:] = block[:f]
                self.accepts, self.s = False, n
            elif self.option == FLUSH:
                r = b - (n - s)
                self.clear()
                if r > n:
                    buf[:], self.s = block[b - n:], n
                else:
                    buf[n - r:], self.s = block[b - r:], r
        elif s + b <= n:
            buf[s:s + b] = block
            self.s = s + b
            if self.s == n and self.option == STOP:
                self.accepts = False
        else:
            r, f = s + b - n, n - s
            if self.option == CONTINUE:
                buf[:n - r] = buf[r:].copy()
                buf[n - b:] = block
                self.s = n
            elif self.option == STOP:
                if f > 0:
                    buf[s:] = block[:f]
                self.accepts, self.s = False, n
            elif self.option == FLUSH:
                self.clear()
                if r > n:
                    buf[:], self.s = block[b - n:], n
                else:
                    buf[:r], self.s = block[b - r:], r
            elif self.option == OVERWRITE:
                r = b - f
                if r > n:
                    buf[:], self.s = block[b - n:], n
                else:
                    if f > 0:
                        buf[s:] = block[:f]
                    if r > 0:
                        buf[:r] = block[f:]
                    self.s, self.wrapped = r, True

    def size(self, new):
        old, n, s = self.buf, len(self.buf), self.s
        if new == n:
            return
        if new < n:
            buf = old.copy()
            if self.mode == RIGHT_TO_LEFT:
                k = min(s, new)
                buf[new - k:new] = old[n - k:n]
            elif new < s:
                buf[:new] = old[s - new:s]
            buf = buf[:new]
        else:
            buf = np.concatenate([old, np.full(new - n, ZERO, dtype=np.uint16)])
            if self.mode == RIGHT_TO_LEFT:
                d, k = new - n, min(n, s)
                buf[new - k:new] = old[n - k:n]
                buf[new - k - d:new - k] = ZERO
        self.buf = buf
        if new < s:
            self.s = new
        if self.option == OVERWRITE and self.wrapped and s < new:
            self.wrapped = False
            self.buf[s:] = ZERO

    def switch_mode(self):
        n, s, buf = len(self.buf), self.s, self.buf
        if 0 < s < n:
            g = min(s, n - s)
            if self.mode == LEFT_TO_RIGHT:
                buf[n - s:] = buf[:s].copy()
                buf[:g] = ZERO
            else:
                buf[:s] = buf[n - s:].copy()
                buf[n - g:] = ZERO
        self.mode = RIGHT_TO_LEFT if self.mode == LEFT_TO_RIGHT else LEFT_TO_RIGHT
        if self.mode == RIGHT_TO_LEFT and self.option in (SAVE_AND_FLUSH, OVERWRITE):
            self.option = STOP


for c in cases["collector"]:
    model = CollectorModel(10, c["fillMode"], c["fullOption"])
    for number, step in enumerate(c["steps"]):
        if step["op"] == "block":
            model.block(step["values"], step["continues"])
        elif step["op"] == "size":
            model.size(step["size"])
        else:
            model.switch_mode()
        what = f"collector (mode {c['fillMode']}, option {c['fullOption']}) step {number} {step['op']}"
        got = (step["buffer"], step["samples"], step["wrapped"], step["accepts"], step["fillMode"], step["fullOption"])
        want = (model.buf.tolist(), model.s, model.wrapped, model.accepts, model.mode, model.option)
        if got != want:
            failures.append(f"{what}: {got} != {want}")
            break

for failure in failures:
    print(failure)
sys.exit(1 if failures else 0)
