#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Checks of lumetra-decode's LIN, DMX512 and FlexRay decoders on generated captures: against the
generator's ground truth, streamed against whole decoding, and beside sigrok-cli's decoders.

    bus_decode_tests.py lin|dmx512|flexray|lin-sigrok|dmx512-sigrok|flexray-sigrok TOOL GENERATOR WORKDIR
"""

import json
import os
import re
import shutil
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from decode_tests import SKIP, run, write_wav_line  # noqa: E402


def generate(gen, work, name, *args):
    base = os.path.join(work, name)
    run([gen, args[0], base + ".bin", base + ".json", *[str(a) for a in args[1:]]])
    with open(base + ".json") as f:
        return base, json.load(f)


def decode(tool, path, rate, decoder, extra=()):
    lines = run([tool, "-I", "binary:numchannels=1:samplerate=%d" % rate, "-i", path, "-P", decoder, "--json",
                 *extra]).stdout.splitlines()
    return [json.loads(line) for line in lines]


def hex_bytes(text):
    return [int(b, 16) for b in text.split()] if text else []


def sigrok_annotations(path, rate, decoders, annotations):
    out = run(["sigrok-cli", "-I", "binary:numchannels=1:samplerate=%d" % rate, "-i", path, "-P", decoders,
               "--protocol-decoder-samplenum", "-A", annotations]).stdout
    events = []
    for line in out.splitlines():
        m = re.match(r"^(\d+)-(\d+) [a-z0-9]+-1: (.*)$", line)
        if m:
            events.append((int(m.group(1)), int(m.group(2)), m.group(3)))
    return events


# (baud, LIN version of the checksums, fault of every second frame)
LIN_CASES = [(19200, 2, "none"), (9600, 1, "parity"), (19200, 2, "checksum"), (9600, 2, "header-only"),
             (19200, 1, "checksum")]
LIN_RATE = 1000000


def check_lin(ours, truth, what):
    if len(ours) != len(truth):
        raise AssertionError(f"{what}: {len(ours)} frames, {len(truth)} sent")
    for o, t in zip(ours, truth):
        flags = o["flags"]
        if int(o["pid"], 16) != t["pid"] or hex_bytes(o.get("data", "")) != t["data"] \
                or int(o["checksum"], 16) != t["checksum"]:
            raise AssertionError(f"{what}: {o} is not {t}")
        if ("parity-invalid" in flags) != t["parity_error"] or abs(o["first"] - t["first"]) > LIN_RATE / 9600:
            raise AssertionError(f"{what}: {o} is not {t}")
        kind = "enhanced-checksum-invalid" if t["enhanced"] else "classic-checksum-invalid"
        both = "enhanced-checksum-invalid" in flags and "classic-checksum-invalid" in flags
        if t["data"] and ((kind in flags) != t["checksum_error"] or both != t["checksum_error"]):
            raise AssertionError(f"{what}: checksum flags of {o} do not fit {t}")


def lin(tool, gen, work):
    for n, (baud, version, fault) in enumerate(LIN_CASES):
        base, truth = generate(gen, work, "lin-%d" % n, "lin", LIN_RATE, baud, 10 + n, 40, version, fault)
        # Parts of many samples: the UART chain loses a mark after break cut at some places.
        for options, extra in ((":baudrate=%d" % baud, ()), (":baudrate=%d" % baud, ("--chunk", "100003")),
                               (":auto_baud=yes", ())):
            check_lin(decode(tool, base + ".bin", LIN_RATE, "lin:rx=0" + options, extra), truth,
                      f"lin case {n} {options} {extra}")
    # The same line as a sound file of a 12 V bus, and inverted: invert reads as on a logic capture,
    # yes (the default) an idle-high line, no an idle-low one.
    with open(base + ".bin", "rb") as f:
        samples = f.read()
    write_wav_line(base + ".wav", samples, LIN_RATE, 12, 16, 0, 3)
    write_wav_line(base + "-low.wav", bytes(1 - s for s in samples), LIN_RATE, 12, 16, 0, 3)
    for path, options, frames in ((base + ".wav", "", truth), (base + ".wav", ":invert=yes", truth),
                                  (base + ".wav", ":invert=no", []), (base + "-low.wav", ":invert=no", truth)):
        lines = run([tool, "-I", "wav:scale=16", "-i", path, "-P", "lin:rx=0:baudrate=%d" % baud + options,
                     "--json"]).stdout.splitlines()
        valid = [o for o in map(json.loads, lines) if not set(o["flags"]) - {"classic-checksum-invalid",
                                                                              "enhanced-checksum-invalid"}]
        check_lin(valid, frames, f"lin {os.path.basename(path)}{options}")
    return 0


def lin_sigrok(tool, gen, work):
    if not shutil.which("sigrok-cli"):
        print("sigrok-cli is not installed: comparison skipped")
        return SKIP
    for n, fault in enumerate(("none", "checksum", "parity")):
        base, truth = generate(gen, work, "lin-sigrok-%d" % n, "lin", LIN_RATE, 19200, 30 + n, 30, 2, fault)
        ours = decode(tool, base + ".bin", LIN_RATE, "lin:rx=0:baudrate=19200")
        events = sigrok_annotations(base + ".bin", LIN_RATE, "uart:rx=0:baudrate=19200,lin:version=2", "lin")
        theirs = []
        for s, _, text in events:
            if text == "Break condition":
                theirs.append({"first": s, "pid": None, "data": [], "checksum": None, "invalid": False})
            elif theirs and (m := re.match(r"ID: ([0-9A-Fa-f]+) Parity: (\d)", text)):
                theirs[-1]["pid"] = int(m.group(1), 16) | (int(m.group(2)) << 6)
            elif theirs and (m := re.match(r"Data: 0x([0-9A-Fa-f]+)", text)):
                theirs[-1]["data"].append(int(m.group(1), 16))
            elif theirs and (m := re.match(r"Checksum: 0x([0-9A-Fa-f]+)", text)):
                theirs[-1]["checksum"] = int(m.group(1), 16)
            elif theirs and text == "Checksum invalid":
                theirs[-1]["invalid"] = True
        if len(theirs) != len(ours):
            raise AssertionError(f"lin sigrok case {n}: {len(ours)} frames here, {len(theirs)} by sigrok-cli")
        for o, t in zip(ours, theirs):
            if int(o["pid"], 16) != t["pid"] or hex_bytes(o.get("data", "")) != t["data"] \
                    or int(o["checksum"], 16) != t["checksum"] or abs(o["first"] - t["first"]) > LIN_RATE / 19200:
                raise AssertionError(f"lin sigrok case {n}: {o} here, {t} by sigrok-cli")
            # sigrok-cli checks the diagnostic frames' classic checksum.
            diagnostic = int(o["pid"], 16) & 0x3F in (0x3C, 0x3D)
            if (("classic" if diagnostic else "enhanced") + "-checksum-invalid" in o["flags"]) != t["invalid"]:
                raise AssertionError(f"lin sigrok case {n}: checksum faults differ: {o} here, {t} by sigrok-cli")
        if fault == "checksum" and not any(t["invalid"] for t in theirs):
            raise AssertionError("lin sigrok: no checksum fault was flagged")
    return 0


DMX512_RATE = 4000000


def check_dmx512(ours, truth, what):
    if len(ours) != len(truth):
        raise AssertionError(f"{what}: {len(ours)} packets, {len(truth)} sent")
    for o, t in zip(ours, truth):
        if int(o["start"], 16) != t["start"] or hex_bytes(o.get("slots", "")) != t["slots"] or o["flags"]:
            raise AssertionError(f"{what}: {o} is not {t}")
        if abs(o["first"] - t["first"]) > DMX512_RATE / 250000:
            raise AssertionError(f"{what}: {o} starts elsewhere than {t}")


def dmx512(tool, gen, work):
    for n, slots in enumerate((512, 0, 1, 24)):
        base, truth = generate(gen, work, "dmx512-%d" % n, "dmx512", DMX512_RATE, 20 + n, 12, slots)
        for extra in ((), ("--chunk", "5000")):
            check_dmx512(decode(tool, base + ".bin", DMX512_RATE, "dmx512:rx=0", extra), truth,
                         f"dmx512 case {n} {extra}")
    # Two samples a bit.
    base, truth = generate(gen, work, "dmx512-500k", "dmx512", 500000, 29, 12, 0)
    for extra in ((), ("--chunk", "777")):
        check_dmx512(decode(tool, base + ".bin", 500000, "dmx512:rx=0", extra), truth, f"dmx512 at 500 kHz {extra}")
    return 0


def dmx512_sigrok(tool, gen, work):
    if not shutil.which("sigrok-cli"):
        print("sigrok-cli is not installed: comparison skipped")
        return SKIP
    for n, slots in enumerate((512, 0)):
        base, truth = generate(gen, work, "dmx512-sigrok-%d" % n, "dmx512", DMX512_RATE, 50 + n, 8, slots)
        ours = decode(tool, base + ".bin", DMX512_RATE, "dmx512:rx=0")
        events = sigrok_annotations(base + ".bin", DMX512_RATE, "uart:rx=0:baudrate=250000:stop_bits=2",
                                    "uart=rx-data:rx-break")
        breaks = [(s, e) for s, e, text in events if text.lower() in ("break condition", "break")]
        packets = []
        for s, _, text in sorted(events):
            if text.lower() in ("break condition", "break"):
                packets.append([])
            elif packets and re.fullmatch(r"[0-9A-Fa-f]+", text) and not any(bs <= s <= be for bs, be in breaks):
                packets[-1].append(int(text, 16))
        mine = [[int(o["start"], 16)] + hex_bytes(o.get("slots", "")) for o in ours]
        if packets != mine:
            raise AssertionError(f"dmx512 sigrok case {n}: packets differ from sigrok-cli's words")
    return 0


# (bit rate, sample rate, payload bytes (-1 random), channel, auto channel, faults)
FLEXRAY_CASES = [(10000000, 80000000, 32, "A", False, ""), (10000000, 80000000, -1, "B", True, "crc"),
                 (5000000, 40000000, 254, "A", False, "crc"), (2500000, 25000000, 0, "B", False, ""),
                 (10000000, 100000000, 8, "B", True, "")]


def check_flexray(ours, truth, spb, what):
    if len(ours) != len(truth):
        raise AssertionError(f"{what}: {len(ours)} frames, {len(truth)} sent")
    for o, t in zip(ours, truth):
        if int(o["id"], 16) != t["id"] or int(o["cycle"]) != t["cycle"] or hex_bytes(o.get("data", "")) != t["data"]:
            raise AssertionError(f"{what}: {o} is not {t}")
        if int(o["hcrc"], 16) != t["hcrc"] or int(o["fcrc"], 16) != t["fcrc"] or abs(o["first"] - t["first"]) > spb:
            raise AssertionError(f"{what}: {o} is not {t}")
        if ("frame-crc-error" in o["flags"]) != t["crc_error"] or "header-crc-error" in o["flags"]:
            raise AssertionError(f"{what}: flags of {o} do not fit {t}")


def flexray(tool, gen, work):
    for n, (bitrate, rate, payload, channel, auto, faults) in enumerate(FLEXRAY_CASES):
        spb = rate / bitrate
        base, truth = generate(gen, work, "flexray-%d" % n, "flexray", rate, bitrate, 70 + n, int(spb * 20000), payload,
                               channel, *([faults] if faults else []))
        options = "flexray:rx=0:bitrate=%d:" % bitrate + ("auto_channel=yes" if auto else "channel=" + channel)
        for extra in ((), ("--chunk", "3001")):
            check_flexray(decode(tool, base + ".bin", rate, options, extra), truth, spb, f"flexray case {n} {extra}")
        measured = decode(tool, base + ".bin", rate, "flexray:rx=0:auto_bitrate=yes:channel=" + channel)
        check_flexray(measured[1:], truth[len(truth) - len(measured) + 1:], spb, f"flexray case {n} measured rate")
    # Options the decoders cannot use are refused with the usage.
    binary = "binary:numchannels=1:samplerate=80000000"
    for decoder in ("flexray:rx=0:channel=C", "flexray:rx=0:bitrate=nan", "flexray:rx=0:bitrate=0.5",
                    "lin:rx=0:baudrate=0", "lin:rx=0:parity=odd", "dmx512:rx=0:baudrate=9600", "dmx512:rx=0:level=x"):
        done = run([tool, "-I", binary, "-i", base + ".bin", "-P", decoder], expect=2)
        if "usage" not in done.stderr:
            raise AssertionError(f"{decoder}: no usage in {done.stderr!r}")
    return 0


def flexray_sigrok(tool, gen, work):
    if not shutil.which("sigrok-cli"):
        print("sigrok-cli is not installed: comparison skipped")
        return SKIP
    for n, (channel, payload, faults) in enumerate((("A", 32, ""), ("B", 16, "crc"), ("A", 64, "crc"))):
        base, truth = generate(gen, work, "flexray-sigrok-%d" % n, "flexray", 80000000, 10000000, 90 + n, 160000,
                               payload, channel, *([faults] if faults else []))
        ours = decode(tool, base + ".bin", 80000000, "flexray:rx=0:bitrate=10000000:channel=" + channel)
        events = sigrok_annotations(base + ".bin", 80000000,
                                    "flexray:channel=0:channel_type=%s:bitrate=10000000" % channel, "flexray")
        theirs = []
        for s, _, text in events:
            if m := re.match(r"Frame ID: (\d+)$", text):
                theirs.append({"id": int(m.group(1)), "data": []})
            elif theirs and (m := re.match(r"Cycle: (\d+)$", text)):
                theirs[-1]["cycle"] = int(m.group(1))
            elif theirs and (m := re.match(r"Data byte \d+: 0x([0-9a-fA-F]+)$", text)):
                theirs[-1]["data"].append(int(m.group(1), 16))
            elif theirs and (m := re.match(r"Header CRC: 0x([0-9A-Fa-f]+) \((OK|bad)\)", text)):
                theirs[-1]["hcrc"] = int(m.group(1), 16)
            elif theirs and (m := re.match(r"Frame CRC: 0x([0-9A-Fa-f]+) \((OK|bad)\)", text)):
                theirs[-1]["fcrc"], theirs[-1]["bad"] = int(m.group(1), 16), m.group(2) == "bad"
        if len(theirs) != len(ours):
            raise AssertionError(f"flexray sigrok case {n}: {len(ours)} frames here, {len(theirs)} by sigrok-cli")
        for o, t in zip(ours, theirs):
            mine = {"id": int(o["id"], 16), "cycle": int(o["cycle"]), "data": hex_bytes(o.get("data", "")),
                    "hcrc": int(o["hcrc"], 16), "fcrc": int(o["fcrc"], 16), "bad": "frame-crc-error" in o["flags"]}
            if mine != t:
                raise AssertionError(f"flexray sigrok case {n}: {mine} here, {t} by sigrok-cli")
        if faults and not any(t["bad"] for t in theirs):
            raise AssertionError(f"flexray sigrok case {n}: no CRC fault was flagged")
    return 0


def main():
    mode, tool, gen, work = sys.argv[1:5]
    os.makedirs(work, exist_ok=True)
    try:
        status = {"lin": lin, "dmx512": dmx512, "flexray": flexray, "lin-sigrok": lin_sigrok,
                  "dmx512-sigrok": dmx512_sigrok, "flexray-sigrok": flexray_sigrok}[mode](tool, gen, work)
    except AssertionError as e:
        print(f"FAILED: {e}")
        return 1
    return status or 0


if __name__ == "__main__":
    sys.exit(main())
