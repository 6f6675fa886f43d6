#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""The tool's printed lines, byte for byte, as text, with times and as JSON, for small captures
that hold many kinds of element: UART words with parity errors, stop-bit errors, breaks and marks
after break, nine-bit words, CAN frames with CRC faults, I2C transfers and SPI words. The lines are
pinned in data/printed_lines.txt; a change of the printing shows here as the lines that differ.

usage: printed_lines_tests.py check|write TOOL GENERATOR WORKDIR"""
import difflib
import os
import subprocess
import sys

EXPECTED = os.path.join(os.path.dirname(os.path.abspath(__file__)), "data", "printed_lines.txt")

# (name, generator arguments after the output files, input format, decoder)
CASES = [
    ("uart-even-2stop-breaks", ["uart", "1000000", "115200", "7", "20000", "8", "even", "2", "lsb-first", "0.02", "20",
                                "breaks"],
     "binary:numchannels=1:samplerate=1000000", "uart:rx=0:baudrate=115200:parity=even:stop_bits=2"),
    ("uart-9bit-msb-odd", ["uart", "1000000", "9600", "8", "20000", "9", "odd", "1", "msb-first", "0", "4"],
     "binary:numchannels=1:samplerate=1000000", "uart:rx=0:baudrate=9600:data_bits=9:parity=odd:bit_order=msb-first"),
    ("can-crc", ["can", "4000000", "500000", "3", "6", "crc"],
     "binary:numchannels=1:samplerate=4000000", "can:can_rx=0:bitrate=500000"),
    ("i2c", ["i2c", "1000000", "100000", "11", "20000", "7bit"],
     "binary:numchannels=2:samplerate=1000000", "i2c:scl=0:sda=1"),
    ("spi", ["spi", "5", "1", "12", "lsb-first", "4", "4000"],
     "binary:numchannels=2:samplerate=1000000", "spi:clk=0:data=1:mode=1:wordsize=12:bitorder=lsb-first"),
]
MODES = [[], ["--time"], ["--json", "--time"]]


def run(args):
    done = subprocess.run(args, capture_output=True)
    if done.returncode != 0:
        raise AssertionError(f"{' '.join(args)}: exit {done.returncode}\n{done.stderr.decode(errors='replace')}")
    return done.stdout


def printed(tool, gen, work):
    out = b""
    for name, gen_args, fmt, decoder in CASES:
        base = os.path.join(work, name)
        run([gen, gen_args[0], base + ".bin", base + ".json", *gen_args[1:]])
        for extra in MODES:
            out += f"# {name} {' '.join(extra)}\n".encode()
            out += run([tool, "-I", fmt, "-i", base + ".bin", "-P", decoder, *extra])
    return out


def main():
    mode, tool, gen, work = sys.argv[1:5]
    os.makedirs(work, exist_ok=True)
    got = printed(tool, gen, work)
    if mode == "write":
        with open(EXPECTED, "wb") as f:
            f.write(got)
        return 0
    with open(EXPECTED, "rb") as f:
        expected = f.read()
    if got != expected:
        diff = difflib.unified_diff(expected.decode().splitlines(), got.decode().splitlines(), "expected", "printed",
                                    lineterm="", n=1)
        print("FAILED: the printed lines differ\n" + "\n".join(list(diff)[:40]))
        return 1
    print(f"{len(got.splitlines())} lines as pinned")
    return 0


if __name__ == "__main__":
    sys.exit(main())
