#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Checks of lumetra-decode's I2C and SPI decoders on captures made here: the messages and words
against the generator's ground truth, streamed against whole decoding, and beside sigrok-cli's.
Standard library only.

    two_line_decode_tests.py i2c|spi|i2c-sigrok|spi-sigrok TOOL GENERATOR WORKDIR
"""

import json
import os
import re
import shutil
import subprocess
import sys
import zipfile

SKIP = 77

# (sample rate, SCL rate): 10, 25 and 50 samples per clock at 100 kHz, 400 kHz and 1 MHz.
I2C_RATES = [(1e6, 100e3), (10e6, 400e3), (50e6, 1e6)]
# (mode, word size, bit order, samples per clock half)
SPI_FORMATS = [(0, 8, "msb-first", 5), (1, 8, "lsb-first", 12), (2, 16, "msb-first", 50), (3, 16, "lsb-first", 7)]


def run(args, expect=0):
    done = subprocess.run(args, capture_output=True, text=True)
    if done.returncode != expect:
        raise AssertionError(f"{' '.join(args)}: exit {done.returncode}, expected {expect}\n{done.stderr}")
    return done


def load(path):
    with open(path) as f:
        return json.load(f)


def generate_i2c(gen, work, name, rate, scl, seed, samples, ten_bit):
    base = os.path.join(work, name)
    run([gen, "i2c", base + ".bin", base + ".json", str(rate), str(scl), str(seed), str(samples),
         "10bit" if ten_bit else "7bit"])
    return base, load(base + ".json")


def generate_spi(gen, work, name, fmt, seed, samples):
    mode, size, order, half = fmt
    base = os.path.join(work, name)
    run([gen, "spi", base + ".bin", base + ".json", str(half), str(mode), str(size), order, str(seed), str(samples)])
    return base, load(base + ".json")


def decode(tool, path, rate, decoder, extra=()):
    args = [tool, "-I", f"binary:numchannels=2:samplerate={rate:g}", "-i", path, "-P", decoder, "--json", *extra]
    return [json.loads(line) for line in run(args).stdout.splitlines()]


def i2c_of_tool(message):
    flags = message["flags"]
    return {"address": int(message["addr"], 16), "read": "read" in flags, "ten_bit": "10-bit" in flags,
            "data": [int(b, 16) for b in message.get("data", "").split()],
            "acks": [int(a) for a in message.get("ack", "").split()], "stop": "stop" in flags,
            "first": message["first"], "last": message["last"]}


def check_i2c_truth(got, truth, what):
    if len(got) != len(truth):
        raise AssertionError(f"{what}: {len(got)} messages, expected {len(truth)}")
    for g, t in zip(got, truth):
        for key in ("address", "read", "ten_bit", "data", "stop"):
            if g[key] != t[key]:
                raise AssertionError(f"{what}: {key} of {g} is not that of {t}")
        if g["acks"] != [1 if a else 0 for a in t["acks"]]:
            raise AssertionError(f"{what}: acknowledge bits of {g} are not those of {t}")
        if abs(g["first"] - t["first"]) > 1 or abs(g["last"] - t["last"]) > 1:
            raise AssertionError(f"{what}: {g} does not lie where {t} does")


def test_i2c(tool, gen, work):
    for ten_bit in (False, True):
        for k, (rate, scl) in enumerate(I2C_RATES):
            name = f"i2c-{10 if ten_bit else 7}-{k}"
            base, truth = generate_i2c(gen, work, name, rate, scl, 11 + k, 40000, ten_bit)
            if len(truth) < 5:
                raise AssertionError(f"{name}: the generator made only {len(truth)} messages")
            whole = decode(tool, base + ".bin", rate, "i2c:scl=0:sda=1")
            check_i2c_truth([i2c_of_tool(m) for m in whole], truth, name)
            speeds = {m["scl"] for m in whole}
            wanted = f"{scl / 1e6:.3g}M" if scl >= 1e6 else f"{scl / 1e3:.3g}k"
            if speeds != {wanted}:
                raise AssertionError(f"{name}: clock rates {speeds}, expected {wanted}")
            # A message cut by a part boundary is completed by the next part.
            for chunk in (997, 4096, 12345):
                parts = decode(tool, base + ".bin", rate, "i2c:scl=0:sda=1", ["--chunk", str(chunk)])
                if parts != whole:
                    raise AssertionError(f"{name}: parts of {chunk} samples decode otherwise than the whole")
    # A record that ends before the last STOP gives that transfer without it, up to its last sample.
    base, truth = generate_i2c(gen, work, "i2c-cut", 1e6, 100e3, 7, 20000, False)
    with open(base + ".bin", "rb") as f:
        samples = f.read()
    cut = truth[-1]["last"]
    while truth[-1]["stop"] is False:
        truth.pop()
        cut = truth[-1]["last"]
    with open(base + "-cut.bin", "wb") as f:
        f.write(samples[:cut])
    truth[-1] = dict(truth[-1], stop=False, last=cut - 1)
    for extra in ((), ("--chunk", "1000")):
        check_i2c_truth([i2c_of_tool(m) for m in decode(tool, base + "-cut.bin", 1e6, "i2c:scl=0:sda=1", extra)],
                        truth, f"i2c cut before its last STOP {extra}")
    # 100 kHz sampled at 200 kHz: SDA takes each bit's value in the sample in which SCL rises, which
    # is no START or STOP.
    line = [3, 3, 3, 1]
    for byte in (0xA0, 0x00, 0x0F, 0x55):
        for bit in range(8, -1, -1):
            sda = bit > 0 and (byte >> (bit - 1)) & 1
            line += [line[-1] & 2, 1 | (2 if sda else 0)]
    line += [0, 1, 3, 3]
    with open(os.path.join(work, "i2c-two-samples.bin"), "wb") as f:
        f.write(bytes(line))
    got = [i2c_of_tool(m) for m in decode(tool, os.path.join(work, "i2c-two-samples.bin"), 2e5, "i2c:scl=0:sda=1")]
    want = [{"address": 0x50, "read": False, "ten_bit": False, "data": [0x00, 0x0F, 0x55], "acks": [1, 1, 1, 1],
             "stop": True, "first": 3, "last": len(line) - 2}]
    if got != want:
        raise AssertionError(f"i2c at two samples a clock: {got}")
    # The lines swapped by the channel options give other messages; a missing channel is an error.
    base, truth = generate_i2c(gen, work, "i2c-swapped", 1e6, 100e3, 5, 20000, False)
    swapped = decode(tool, base + ".bin", 1e6, "i2c:scl=1:sda=0")
    if [i2c_of_tool(m)["address"] for m in swapped] == [t["address"] for t in truth]:
        raise AssertionError("i2c: swapped lines decode like the right ones")
    run([tool, "-I", "binary:numchannels=2:samplerate=1e6", "-i", base + ".bin", "-P", "i2c:scl=0:sda=2"], expect=1)
    run([tool, "-I", "binary:numchannels=2:samplerate=1e6", "-i", base + ".bin", "-P", "i2c:scl=0:sda=x"], expect=2)
    sessions(tool, base, swapped)


def write_session(path, device, logic):
    with zipfile.ZipFile(path, "w") as z:
        z.writestr("version", "2")
        z.writestr("metadata", "[global]\nsigrok version=0.5.2\n\n[device 1]\n" + device)
        if logic is not None:
            z.writestr("logic-1-1", logic)


def sessions(tool, base, swapped):
    # A session that names no sample rate decodes clocked lines in samples (without the clock rate
    # in hertz); a UART asks for the rate, which an input option gives. One with a rate in mHz reads
    # it; one of analog probes only names what it holds.
    with open(base + ".bin", "rb") as f:
        logic = f.read()
    probes = "total probes=2\nprobe1=SDA\nprobe2=SCL\nunitsize=1\n"
    no_rate = base + "-no-rate.sr"
    write_session(no_rate, "capturefile=logic-1\n" + probes, logic)
    without_hertz = [{k: v for k, v in m.items() if k != "scl"} for m in swapped]
    got = [json.loads(line) for line in run([tool, "-i", no_rate, "-P", "i2c:scl=1:sda=0", "--json"]).stdout.splitlines()]
    if got != without_hertz:
        raise AssertionError(f"i2c of a session without a sample rate: {got[:2]} for {without_hertz[:2]}")
    # Its text lines are those of the rate given, the field in hertz left out where it stood (the
    # lines as generated, which give messages).
    text = run([tool, "-i", no_rate, "-P", "i2c:scl=0:sda=1"]).stdout
    with_rate = run([tool, "-I", "srzip:samplerate=1e6", "-i", no_rate, "-P", "i2c:scl=0:sda=1"]).stdout
    if " scl=" not in with_rate or text != re.sub(r" scl=\S+", "", with_rate):
        raise AssertionError(f"i2c text of a session without a sample rate: {text[:200]!r}")
    for args in (["-P", "uart:rx=0"], ["-P", "i2c:scl=1:sda=0", "--time"]):
        done = run([tool, "-i", no_rate, *args], expect=1)
        if "no sample rate" not in done.stderr or "srzip:samplerate=" not in done.stderr:
            raise AssertionError(f"{args} on a session without a sample rate: {done.stderr!r}")
    given = run([tool, "-I", "srzip:samplerate=1e6", "-i", no_rate, "-P", "i2c:scl=1:sda=0", "--json"]).stdout
    if [json.loads(line) for line in given.splitlines()] != swapped:
        raise AssertionError("i2c of a session given its sample rate decodes otherwise than the capture")
    milli = base + "-millihertz.sr"
    write_session(milli, "capturefile=logic-1\nsamplerate=1000000000 mHz\n" + probes, logic)
    if [json.loads(line) for line in run([tool, "-i", milli, "-P", "i2c:scl=1:sda=0", "--json"]).stdout.splitlines()] \
            != swapped:
        raise AssertionError("i2c of a session with its rate in mHz decodes otherwise than the capture")
    analog = base + "-analog.sr"
    write_session(analog, "samplerate=1 MHz\ntotal probes=0\ntotal analog=1\nanalog1=A0\n", None)
    done = run([tool, "-i", analog, "-P", "uart:rx=0"], expect=1)
    if "analog probes only" not in done.stderr:
        raise AssertionError(f"a session of analog probes only: {done.stderr!r}")


def spi_words_of_tool(words):
    return [(int(w["value"], 16), w["first"]) for w in words]


def test_spi(tool, gen, work):
    for k, fmt in enumerate(SPI_FORMATS):
        mode, size, order, half = fmt
        name = f"spi-{k}"
        base, truth = generate_spi(gen, work, name, fmt, 21 + k, 30000)
        want = [(t["value"], t["first"]) for t in truth]
        options = f"spi:clk=0:data=1:mode={mode}:wordsize={size}:bitorder={order}"
        got = decode(tool, base + ".bin", 1e6, options)
        if spi_words_of_tool(got) != want:
            raise AssertionError(f"{name}: words {spi_words_of_tool(got)[:4]}..., expected {want[:4]}...")
        if any(int(w["bits"]) != size for w in got):
            raise AssertionError(f"{name}: words of other sizes than {size}")
        cpol_cpha = f"spi:clk=0:data=1:cpol={mode >> 1}:cpha={mode & 1}:wordsize={size}:bitorder={order}"
        if decode(tool, base + ".bin", 1e6, cpol_cpha) != got:
            raise AssertionError(f"{name}: cpol and cpha decode otherwise than mode {mode}")
        # Words run on across the parts of a stream, wherever the parts are cut.
        for chunk in (997, 4096):
            if decode(tool, base + ".bin", 1e6, options, ["--chunk", str(chunk)]) != got:
                raise AssertionError(f"{name}: parts of {chunk} samples decode otherwise than the whole")
    run([tool, "-I", "binary:numchannels=2:samplerate=1e6", "-i", base + ".bin", "-P", "spi:mode=4"], expect=2)
    run([tool, "-I", "binary:numchannels=2:samplerate=1e6", "-i", base + ".bin", "-P", "spi:wordsize=33"], expect=2)


def sigrok(args):
    return run(["sigrok-cli", *args]).stdout.splitlines()


LINE = re.compile(r"^(\d+)-(\d+) \S+: (.*)$")


def i2c_of_sigrok(lines):
    messages = []
    for line in lines:
        m = LINE.match(line)
        if not m:
            continue
        begin, text = int(m.group(1)), m.group(3)
        if text in ("Start", "Start repeat", "Repeat start"):
            messages.append({"address": None, "read": False, "data": [], "acks": [], "stop": False, "first": begin})
        elif not messages:
            continue
        elif text.startswith("Address "):
            messages[-1]["read"] = text.startswith("Address read")
            messages[-1]["address"] = int(text.split(": ")[1], 16)
        elif text.startswith("Data "):
            messages[-1]["data"].append(int(text.split(": ")[1], 16))
        elif text in ("ACK", "NACK"):
            messages[-1]["acks"].append(1 if text == "ACK" else 0)
        elif text == "Stop":
            messages[-1]["stop"] = True
            messages[-1]["last"] = begin
    return messages


def test_i2c_sigrok(tool, gen, work):
    if not shutil.which("sigrok-cli"):
        return SKIP
    # Seven-bit addresses only: sigrok-cli reads ten-bit ones otherwise.
    for k, (rate, scl) in enumerate(I2C_RATES):
        name = f"i2c-sigrok-{k}"
        base, _ = generate_i2c(gen, work, name, rate, scl, 31 + k, 60000, False)
        ours = [i2c_of_tool(m) for m in decode(tool, base + ".bin", rate, "i2c:scl=0:sda=1")]
        theirs = i2c_of_sigrok(sigrok(["-I", f"binary:numchannels=2:samplerate={rate:g}", "-i", base + ".bin",
                                       "-P", "i2c:scl=0:sda=1", "--protocol-decoder-samplenum", "-A",
                                       "i2c=start:repeat-start:stop:ack:nack:address-read:address-write:"
                                       "data-read:data-write"]))
        if len(ours) != len(theirs) or len(ours) < 5:
            raise AssertionError(f"{name}: {len(ours)} messages, sigrok-cli {len(theirs)}")
        period = rate / scl
        for o, t in zip(ours, theirs):
            for key in ("address", "read", "data", "acks", "stop"):
                if o[key] != t[key]:
                    raise AssertionError(f"{name}: {key} of {o} differs from sigrok-cli's {t}")
            if abs(o["first"] - t["first"]) > period or (o["stop"] and abs(o["last"] - t["last"]) > period):
                raise AssertionError(f"{name}: {o} does not lie where sigrok-cli's {t} does")
    return 0


def test_spi_sigrok(tool, gen, work):
    if not shutil.which("sigrok-cli"):
        return SKIP
    for k, fmt in enumerate(SPI_FORMATS):
        mode, size, order, half = fmt
        name = f"spi-sigrok-{k}"
        base, _ = generate_spi(gen, work, name, fmt, 41 + k, 40000)
        ours = spi_words_of_tool(decode(tool, base + ".bin", 1e6,
                                        f"spi:clk=0:data=1:mode={mode}:wordsize={size}:bitorder={order}"))
        theirs = []
        for line in sigrok(["-I", "binary:numchannels=2:samplerate=1000000", "-i", base + ".bin", "-P",
                            f"spi:clk=0:mosi=1:cpol={mode >> 1}:cpha={mode & 1}:wordsize={size}:bitorder={order}",
                            "--protocol-decoder-samplenum", "-A", "spi=mosi-data"]):
            m = LINE.match(line)
            if m:
                theirs.append((int(m.group(3), 16), int(m.group(1))))
        if len(ours) != len(theirs) or len(ours) < 20:
            raise AssertionError(f"{name}: {len(ours)} words, sigrok-cli {len(theirs)}")
        for o, t in zip(ours, theirs):
            if o[0] != t[0] or abs(o[1] - t[1]) > 2 * half:
                raise AssertionError(f"{name}: word {o} differs from sigrok-cli's {t}")
    return 0


def main():
    mode, tool, gen, work = sys.argv[1:5]
    os.makedirs(work, exist_ok=True)
    tests = {"i2c": test_i2c, "spi": test_spi, "i2c-sigrok": test_i2c_sigrok, "spi-sigrok": test_spi_sigrok}
    result = tests[mode](tool, gen, work)
    sys.exit(result or 0)


if __name__ == "__main__":
    main()
