# SPDX-License-Identifier: GPL-3.0-or-later
"""Recomputes the values of the value extractors from the raw frames the test program wrote,
with Python's own integer routines, and compares them with the extractors' outputs."""

import json
import struct
import sys


def join_words(words, bits, msb):
    """The words joined into one number, the first word most or least significant."""
    value = 0
    for word in (words if msb else reversed(words)):
        value = (value << bits) | word
    return value


# The element width of an integer value of n bytes.
INTEGER_WIDTH = {1: 1, 2: 2, 3: 4, 4: 4, 5: 8, 6: 8, 7: 8, 8: 8}


def can_item(case, part):
    """The stored item: the integer in its element width, or the scaled value's Float64 bits."""
    value = int.from_bytes(part, "big" if case["msb"] else "little", signed=case["signed"])
    if case["scaled"]:
        return struct.unpack("<Q", struct.pack("<d", float(value) * case["gain"] + case["offset_value"]))[0]
    return value & ((1 << (8 * INTEGER_WIDTH[len(part)])) - 1)


def can_values(case):
    values, frames = [], []
    count, first = case["bytes"], case["offset"] - 1
    for i, f in enumerate(case["frames_in"]):
        data = bytes(f["data"][:min(f["dlc"], 8)])
        if f["id"] != case["id"] or first + count > len(data):
            continue
        values.append(can_item(case, data[first:first + count]))
        frames.append(i)
    return values, frames


def field_values(case):
    mask = (1 << case["size"]) - 1
    values = [(int.from_bytes(bytes(r), "little") >> case["offset"]) & mask for r in case["records"]]
    return values, list(range(len(values)))


def sent_values(case):
    values, frames = [], []
    count, first = 2 * case["bytes"], case["offset"] - 1
    for i, f in enumerate(case["frames_in"]):
        nibbles = f["nibbles"][:min(f["length"], 8)]
        if first + count > len(nibbles):
            continue
        values.append(join_words(nibbles[first:first + count], 4, case["msb"]))
        frames.append(i)
    return values, frames


def uart_values(case):
    """Each match gives its first word on the word that completes it; the search goes on after it."""
    stream, pattern = bytes(case["stream"]), bytes(case["pattern"])
    values, frames, start = [], [], 0
    while True:
        found = stream.find(pattern, start)
        if found < 0:
            return values, frames
        values.append(pattern[0])
        frames.append(found + len(pattern) - 1)
        start = found + len(pattern)


def main():
    with open(sys.argv[1] + "/extractor_cases.json", encoding="utf-8") as f:
        cases = json.load(f)
    failures = 0
    for kind, compute in (("can", can_values), ("field", field_values), ("sent", sent_values),
                          ("uart", uart_values)):
        for n, case in enumerate(cases[kind]):
            expected = compute(case)
            got = ([int(v, 16) for v in case["values"]], case["frames"])
            if got != expected:
                failures += 1
                print(f"{kind} case {n}: extractor {got}, reference {expected}")
        print(f"{kind}: {len(cases[kind])} cases compared")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
