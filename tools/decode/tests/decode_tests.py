#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Checks of lumetra-decode on captures made here: every input format, streamed against whole
decoding, every error path, and the frames beside sigrok-cli's. Standard library only.

    decode_tests.py formats|chunked|errors|sigrok|uart|uart-sigrok|vcd|wav TOOL GENERATOR WORKDIR
"""

import json
import math
import os
import random
import re
import shutil
import struct
import subprocess
import sys
import wave
import zipfile

SKIP = 77


def run(args, expect=0):
    done = subprocess.run(args, capture_output=True, text=True)
    if done.returncode != expect:
        raise AssertionError(f"{' '.join(args)}: exit {done.returncode}, expected {expect}\n{done.stderr}")
    return done


def generate(gen, work, name, rate, bitrate, seed, frames, variant="none", *more):
    base = os.path.join(work, name)
    args = [gen, "can", base + ".bin", base + ".json", str(rate), str(bitrate), str(seed), str(frames), variant, *more]
    run(args)
    with open(base + ".json") as f:
        truth = json.load(f)
    with open(base + ".bin", "rb") as f:
        samples = f.read()
    return base, truth, samples


def decode(tool, path, fmt, options, extra=()):
    args = [tool, "-i", path, "-P", "can:" + options, "--json", *extra]
    if fmt:
        args[1:1] = ["-I", fmt]
    lines = run(args).stdout.splitlines()
    return [json.loads(line) for line in lines]


def check_truth(frames, truth, bit_samples, what):
    good = [t for t in truth]
    if len(frames) != len(good):
        raise AssertionError(f"{what}: {len(frames)} frames, expected {len(good)}")
    for got, want in zip(frames, good):
        if int(got["id"], 16) != want["id"] or ("ext" in got["flags"]) != want["ext"]:
            raise AssertionError(f"{what}: frame {got} is not {want}")
        if ("rtr" in got["flags"]) != want["rtr"] or int(got["dlc"]) != want["dlc"]:
            raise AssertionError(f"{what}: frame {got} is not {want}")
        data = [int(b, 16) for b in got.get("data", "").split()]
        if data != want["data"] or int(got["crc"], 16) != want["crc"]:
            raise AssertionError(f"{what}: frame {got} is not {want}")
        if abs(got["first"] - want["first"]) > bit_samples or got["flags"] not in (["std"], ["ext"], ["std", "rtr"], ["ext", "rtr"]):
            raise AssertionError(f"{what}: frame {got} is not {want}")


def write_vcd(path, samples, rate):
    ns = round(1e9 / rate)
    with open(path, "w") as f:
        f.write("$date today $end\n$version test $end\n$timescale %d ns $end\n" % ns)
        f.write("$scope module libsigrok $end\n$var wire 1 ! 0 $end\n$upscope $end\n$enddefinitions $end\n")
        last = None
        for i, s in enumerate(samples):
            if s != last:
                f.write("#%d %d!\n" % (i, s))
                last = s
        f.write("#%d\n" % len(samples))


def write_srzip(path, samples, rate, probes=1, eq="=", logic=True, unitsize=1):
    # Older sessions write blanks around the equals sign.
    with zipfile.ZipFile(path, "w") as z:
        z.writestr("version", "2")
        z.writestr("metadata", ("[global]\nsigrok version=0.5.2\n\n[device 1]\ncapturefile=logic-1\n"
                                "total probes=%d\nsamplerate=%d MHz\ntotal analog=0\nprobe1=0\nunitsize=%d\n"
                                % (probes, rate // 1000000, unitsize)).replace("=", eq))
        if logic:
            z.writestr("logic-1-1", bytes(samples))


def write_wav_pcm16(path, samples, rate):
    # A differential bus: 0.8 of full scale while dominant, a little noise-free offset while idle.
    with wave.open(path, "wb") as w:
        w.setnchannels(2)
        w.setsampwidth(2)
        w.setframerate(rate)
        frames = bytearray()
        for s in samples:
            frames += struct.pack("<hh", 1000 if s else 26000, 0)
        w.writeframes(bytes(frames))


def write_wav_float(path, samples, rate):
    data = b"".join(struct.pack("<f", 0.05 if s else 0.4) for s in samples)
    fmt = struct.pack("<HHIIHH", 3, 1, rate, rate * 4, 4, 32)
    with open(path, "wb") as f:
        f.write(b"RIFF" + struct.pack("<I", 4 + 8 + len(fmt) + 8 + len(data)) + b"WAVE")
        f.write(b"fmt " + struct.pack("<I", len(fmt)) + fmt + b"data" + struct.pack("<I", len(data)) + data)


def formats(tool, gen, work):
    rate, bitrate = 10000000, 500000
    base, truth, samples = generate(gen, work, "formats", rate, bitrate, 3, 8)
    spb = rate // bitrate
    bits = list(samples)
    check_truth(decode(tool, base + ".bin", "binary:numchannels=1:samplerate=%d" % rate, "can_rx=0:bitrate=500000"),
                truth, spb, "binary")
    # Channel 3 of four, the others held at 1.
    four = bytes(0x07 | (b << 3) for b in bits)
    with open(base + "-4.bin", "wb") as f:
        f.write(four)
    check_truth(decode(tool, base + "-4.bin", "binary:numchannels=4:samplerate=%d" % rate, "can_rx=3:bitrate=500000"),
                truth, spb, "binary channel 3")
    write_vcd(base + ".vcd", bits, rate)
    check_truth(decode(tool, base + ".vcd", "", "can_rx=0:bitrate=500000"), truth, spb, "vcd")
    write_srzip(base + ".sr", bits, rate)
    check_truth(decode(tool, base + ".sr", "", "can_rx=0:bitrate=500000"), truth, spb, "srzip")
    write_srzip(base + "-blanks.sr", bits, rate, eq=" = ")
    check_truth(decode(tool, base + "-blanks.sr", "", "can_rx=0:bitrate=500000"), truth, spb, "srzip with blanks")
    # More probes declared than a unit of one byte holds: its eight channels, the bus on channel 3.
    write_srzip(base + "-32.sr", [0x07 | (b << 3) for b in bits], rate, probes=32)
    check_truth(decode(tool, base + "-32.sr", "", "can_rx=3:bitrate=500000"), truth, spb, "srzip of 32 probes")
    done = run([tool, "-i", base + "-32.sr", "-P", "can:can_rx=8"], expect=1)
    if "channel 8 does not exist (8 channels)" not in done.stderr:
        raise AssertionError(f"channel 8 of a session of one byte's units: {done.stderr!r}")
    # 72 probes in units of nine bytes, the bus on channels 5 and 70: the first 64 channels decode,
    # the others are refused with the limit and what was asked for.
    units = b"".join(bytes([0xDF | (b << 5)] + [0xFF] * 7 + [0xBF | (b << 6)]) for b in bits)
    write_srzip(base + "-72.sr", units, rate, probes=72, unitsize=9)
    check_truth(decode(tool, base + "-72.sr", "", "can_rx=5:bitrate=500000"), truth, spb, "srzip of 72 probes")
    done = run([tool, "-i", base + "-72.sr", "-P", "can:can_rx=70:bitrate=500000"], expect=1)
    if "holds 72 channels, of which lumetra-decode reads the first 64 (0 to 63): asked for can_rx=70" not in done.stderr:
        raise AssertionError(f"channel 70 of a session of 72 probes: {done.stderr!r}")
    if shutil.which("sigrok-cli"):
        # sigrok-cli's demo device with 72 channels: each of the first 64 decodes as in a session of 8.
        for channels in (8, 72):
            run(["sigrok-cli", "-d", "demo:logic_channels=%d:analog_channels=0" % channels, "--samples", "20000",
                 "-o", base + "-demo%d.sr" % channels])
        for channel in (0, 3, 6):
            demo = [run([tool, "-i", base + "-demo%d.sr" % n, "-P", "uart:rx=%d:baudrate=115200" % channel]).stdout
                    for n in (8, 72)]
            if demo[0] != demo[1] or not demo[0]:
                raise AssertionError(f"sigrok-cli's demo of 72 channels, channel {channel}: unlike its demo of 8")
    if shutil.which("sigrok-cli"):
        run(["sigrok-cli", "-I", "binary:numchannels=1:samplerate=%d" % rate, "-i", base + ".bin", "-O", "srzip",
             "-o", base + "-sigrok.sr"])
        check_truth(decode(tool, base + "-sigrok.sr", "srzip", "can_rx=0:bitrate=500000"), truth, spb, "sigrok srzip")
        run(["sigrok-cli", "-I", "binary:numchannels=1:samplerate=%d" % rate, "-i", base + ".bin", "-O", "vcd",
             "-o", base + "-sigrok.vcd"])
        check_truth(decode(tool, base + "-sigrok.vcd", "vcd", "can_rx=0:bitrate=500000"), truth, spb, "sigrok vcd")
    write_wav_pcm16(base + ".wav", bits, rate)
    check_truth(decode(tool, base + ".wav", "wav", "can_rx=0:bitrate=500000"), truth, spb, "wav pcm16")
    write_wav_float(base + "-float.wav", bits, rate)
    check_truth(decode(tool, base + "-float.wav", "wav:scale=2", "can_rx=0:bitrate=500000"), truth, spb, "wav float")


def chunked(tool, gen, work):
    base, truth, _ = generate(gen, work, "chunked", 10000000, 500000, 9, 12)
    fmt = "binary:numchannels=1:samplerate=10000000"
    whole = decode(tool, base + ".bin", fmt, "can_rx=0:bitrate=500000")
    check_truth(whole, truth, 20, "whole")
    for chunk in (1, 7, 100, 1013, 4096, 1 << 20):
        parts = decode(tool, base + ".bin", fmt, "can_rx=0:bitrate=500000", ["--chunk", str(chunk)])
        if parts != whole:
            raise AssertionError(f"--chunk {chunk} differs from the whole run")


def errors(tool, gen, work):
    base, _, samples = generate(gen, work, "errors", 10000000, 500000, 1, 2)
    binary = "binary:numchannels=1:samplerate=10000000"
    can = "can:can_rx=0:bitrate=500000"

    def write(name, data):
        path = os.path.join(work, name)
        with open(path, "wb") as f:
            f.write(data)
        return path

    def fails(status, args, text):
        done = run([tool, *args], expect=status)
        if text not in done.stderr:
            raise AssertionError(f"{args}: message {done.stderr!r} lacks {text!r}")

    good_wav = os.path.join(work, "good.wav")
    write_wav_float(good_wav, list(samples[:2000]), 10000000)
    wav = open(good_wav, "rb").read()
    fails(1, ["-i", write("short.wav", wav[:20]), "-P", can], "short.wav")
    # What streaming writers leave (sox, arecord and libsndfile on a pipe) and a recording cut off:
    # the samples to the end of the file, and a word on the wrong sizes.
    whole = run([tool, "-i", good_wav, "-P", can, "--json"]).stdout
    data_at = wav.index(b"data") + 4
    cut = wav[:-100]
    cut_frames = (len(cut) - data_at - 4) // 4
    for name, riff, data, body, what in (
            ("riff.wav", len(wav) * 2, None, wav, "RIFF size"), ("zero.wav", 0, 0, wav, "data size"),
            ("pipe.wav", 0xFFFFFFFF, 0xFFFFFFFF, wav, "data size"),
            ("sox.wav", 0x7FFFF000, 0x7FFFF000 - 36, wav, "data size"),
            ("chunk.wav", len(cut) - 8, None, cut, "data size")):
        streamed = body[:4] + struct.pack("<I", riff) + body[8:]
        if data is not None:
            streamed = streamed[:data_at] + struct.pack("<I", data) + streamed[data_at + 4:]
        done = run([tool, "-i", write(name, streamed), "-P", can, "--json"])
        if what not in done.stderr or name not in done.stderr:
            raise AssertionError(f"{name}: no word on the wrong size: {done.stderr!r}")
        # Of the cut recording, the frame it cuts ends at the cut, flagged so.
        frames = [json.loads(line) for line in done.stdout.splitlines()]
        expected = [json.loads(line) for line in whole.splitlines()]
        if body is cut:
            frames = [(f["first"], f["flags"]) for f in frames]
            expected = [(f["first"], f["flags"]) for f in expected if f["first"] < cut_frames]
        if frames != expected:
            raise AssertionError(f"{name}: {frames[:2]} for {expected[:2]}")
    fails(1, ["-i", write("fmt-cut.wav", wav[:4] + struct.pack("<I", 0) + wav[8:20] + struct.pack("<I", 9999)),
              "-P", can], "past the end")
    fails(1, ["-i", write("bad.vcd", b"$timescale 1 ns $end\nwobble\n"), "-P", can], "unknown syntax in the header")
    fails(1, ["-i", write("body.vcd", b"$timescale 1 ns $end\n$var wire 1 ! a $end\n$enddefinitions $end\n#0 1!\nq\n"),
              "-P", can], "unknown syntax")
    nometa = os.path.join(work, "nometa.sr")
    with zipfile.ZipFile(nometa, "w") as z:
        z.writestr("logic-1-1", b"\x01\x00")
    fails(1, ["-i", nometa, "-P", can], "metadata")
    fails(1, ["-i", write("notzip.sr", b"PK not really"), "-P", can], "zip")
    nologic = os.path.join(work, "nologic.sr")
    write_srzip(nologic, b"", 10000000, logic=False)
    fails(1, ["-i", nologic, "-P", can], "nologic.sr: has no logic data")
    timescale = write("timescale.vcd", b"$date today $end\n$timescale " + b"1" * 400 +
                      b" ns $end\n$var wire 1 ! a $end\n$enddefinitions $end\n#0 1!\n#5\n")
    fails(1, ["-i", timescale, "-P", can], "timescale.vcd: line 2: the $timescale 111111111111... ns gives no")
    fails(1, ["-i", write("late.vcd", b"$timescale 1 ns $end\n$var wire 1 ! a $end\n$enddefinitions $end\n"
                          b"#0 1!\n#5\n#3\n"), "-P", can], "late.vcd: line 6: time runs backwards")
    readers_refuse_with_the_cause(tool, work, write, fails, can)
    helped = run([tool, "--help"])
    for text in ("usage: lumetra-decode", "uart, lin, dmx512: yes (the default) reads a line that idles high",
                 "flexray: no (the default) reads the receive pin as it is"):
        if text not in helped.stdout:
            raise AssertionError(f"--help lacks {text!r}")
    fails(1, ["-I", "binary:numchannels=1:samplerate=0", "-i", base + ".bin", "-P", can], "sample rate")
    fails(1, ["-I", binary, "-i", base + ".bin", "-P", "can:can_rx=1"], "channel 1 does not exist")
    fails(1, ["-I", binary, "-i", os.path.join(work, "missing.bin"), "-P", can], "missing.bin")
    # A bit rate so high that bits are shorter than samples.
    fails(1, ["-I", binary, "-i", base + ".bin", "-P", "can:can_rx=0:bitrate=1e17"], "decoder failed")
    fails(2, ["-I", binary, "-i", base + ".bin", "-P", "can:can_rx=0:sample_point=50"], "unknown option")
    fails(2, ["-I", binary, "-i", base + ".bin", "-P", "profibus"], "unknown decoder")
    fails(2, ["-I", binary, "-i", base + ".bin"], "no decoder")
    fails(2, ["-I", "binary:numchannels=1:colour=red", "-i", base + ".bin", "-P", can], "unknown input option")
    fails(2, ["-I", binary, "-i", base + ".bin", "-P", can, "--chunk", "0"], "--chunk")
    fails(2, ["-i", base + ".bin", "-P", can], "input format")
    # Output that cannot be written is a failure, not a decode.
    with open("/dev/full", "w") as full:
        done = subprocess.run([tool, "-I", binary, "-i", base + ".bin", "-P", can], stdout=full,
                              stderr=subprocess.PIPE, text=True)
    if done.returncode != 1 or "could not all be written" not in done.stderr:
        raise AssertionError(f"output to a full disk: exit {done.returncode}, {done.stderr!r}")
    messages_quote_file_bytes(tool, work, uart_hi_frames())


def readers_refuse_with_the_cause(tool, work, write, fails, can):
    # A file that is not there is said so, whatever its format.
    for name in ("missing.sr", "missing.vcd", "missing.wav"):
        fails(1, ["-i", os.path.join(work, name), "-P", can], name + ": does not exist")
    fails(1, ["-i", work, "-I", "srzip", "-P", can], "is a folder")
    # A rate or a time scale that gives no usable sample spacing is refused, naming it.
    header = b"$var wire 1 ! a $end\n$enddefinitions $end\n#0 1!\n#5 0!\n#9\n"
    for number, unit in ((b"1" + b"0" * 30, b"fs"), (b"0", b"ns")):
        path = write("spacing-%s.vcd" % unit.decode(), b"$timescale " + number + b" " + unit + b" $end\n" + header)
        fails(1, ["-i", path, "-P", can], "gives no usable sample spacing")
    for rate in ("1e-320 Hz", "1e30 Hz", "0 Hz"):
        path = os.path.join(work, "rate.sr")
        write_srzip(path, [1, 0, 1], 10000000)
        with zipfile.ZipFile(path) as z:
            members = {n: z.read(n) for n in z.namelist()}
        members["metadata"] = members["metadata"].replace(b"samplerate=10 MHz", b"samplerate=" + rate.encode())
        with zipfile.ZipFile(path, "w") as z:
            for n, data in members.items():
                z.writestr(n, data)
        fails(1, ["-i", path, "-P", can], "the sample rate %s gives no usable sample spacing" % rate)
    fails(1, ["-I", "binary:numchannels=1:samplerate=1e-320", "-i", write("b.bin", b"\x01\x00"), "-P", can],
          "the sample rate 1e-320 Hz gives no usable sample spacing")
    # What a value change dump holds in the wrong place is named as it is, and cut where it is long.
    dump = b"$timescale 1 ns $end\n$var wire 1 ! a $end\n$enddefinitions $end\n#0 1!\n"
    for damage in (b"\x00\x00\x00 !\n#9\n", b"\x00" * 4096):
        fails(1, ["-i", write("nul.vcd", dump + damage), "-P", can], "line 5: a NUL byte where a value change stands")
    done = run([tool, "-i", write("long.vcd", dump + b"1" + b"q" * (50 << 20) + b"\n"), "-P", can], expect=1)
    if "change of an undeclared variable: qqq" not in done.stderr or len(done.stderr) > 300 or \
            "(52428800 bytes)" not in done.stderr:
        raise AssertionError(f"an undeclared identifier of 50 MB: {len(done.stderr)} bytes of message")


ANNOTATION = re.compile(r"^(\d+)-(\d+) can-1: (.*)$")


def sigrok_frames(path, rate, bitrate):
    out = run(["sigrok-cli", "-I", "binary:numchannels=1:samplerate=%d" % rate, "-i", path, "-P",
               "can:can_rx=0:nominal_bitrate=%d:sample_point=50" % bitrate, "--protocol-decoder-samplenum",
               "-A", "can"]).stdout
    frames = []
    for line in out.splitlines():
        m = ANNOTATION.match(line)
        if not m:
            continue
        start, text = int(m.group(1)), m.group(3)
        if text == "Start of frame":
            frames.append({"first": start, "data": [], "warnings": []})
            continue
        if not frames:
            continue
        f = frames[-1]
        if "must be" in text or "error" in text.lower():
            f["warnings"].append(text)
        elif text.startswith("Identifier:"):
            f["id"] = int(text.split()[1])
        elif text.startswith("Full Identifier:"):
            f["id"] = int(text.split()[2])
        elif text.startswith("Identifier extension bit:"):
            f["ext"] = "extended" in text
        elif text.startswith("Remote transmission request:"):
            f["rtr"] = "remote" in text
        elif text.startswith("Data length code:"):
            f["dlc"] = int(text.split()[3])
        elif text.startswith("Data byte"):
            f["data"].append(int(text.split()[3], 16))
        elif text.startswith("CRC-15 sequence:"):
            f["crc"] = int(text.split()[2], 16)
        elif text.startswith("ACK slot:"):
            f["ack"] = text.endswith(" ACK")
    return frames


def same_frame(s, t):
    return (s.get("id") == t["id"] and s.get("ext") == t["ext"] and s.get("rtr") == t["rtr"]
            and s.get("dlc") == t["dlc"] and s["data"] == t["data"])


def sigrok(tool, gen, work):
    if not shutil.which("sigrok-cli"):
        print("sigrok-cli is not installed: comparison skipped")
        return SKIP
    # Remote frames go with length code 0: sigrok-cli 0.7.2 reads data bytes after any other.
    cases = [(10000000, 500000, 21, None), (5000000, 125000, 22, None), (10000000, 1000000, 23, None),
             (4000000, 100000, 24, None), (10000000, 250000, 25, None),
             (10000000, 500000, 26, "crc"), (10000000, 500000, 27, "ack"), (10000000, 500000, 28, "stuff")]
    for rate, bitrate, seed, variant in cases:
        base, truth, _ = generate(gen, work, "sigrok-%d" % seed, rate, bitrate, seed, 10, variant or "none",
                                  "remote-dlc0")
        spb = rate / bitrate
        ours = decode(tool, base + ".bin", "binary:numchannels=1:samplerate=%d" % rate,
                      "can_rx=0:bitrate=%d" % bitrate)
        theirs = sigrok_frames(base + ".bin", rate, bitrate)
        if len(ours) != len(truth):
            raise AssertionError(f"case {seed}: {len(ours)} frames decoded, {len(truth)} sent")
        for i, (o, t) in enumerate(zip(ours, truth)):
            fault = t["fault"]
            flags = set(o["flags"])
            expected = {"none": set(), "crc": {"crc-error"}, "ack": {"not-acknowledged"}}.get(fault)
            # sigrok's frame that starts within one bit of the sent one
            s = next((f for f in theirs if abs(f["first"] - t["first"]) <= spb), None)
            if fault == "stuff":
                if not flags - {"std", "ext", "rtr"}:
                    raise AssertionError(f"case {seed} frame {i}: the stuffing violation is not flagged: {o}")
                if s is not None and same_frame(s, t) and s.get("crc") == t["crc"] and s.get("ack") and not s["warnings"]:
                    raise AssertionError(f"case {seed} frame {i}: sigrok-cli does not flag the stuffing violation")
                continue
            if flags - {"std", "ext", "rtr"} != expected:
                raise AssertionError(f"case {seed} frame {i}: flags {o['flags']}, expected {expected}")
            if abs(o["first"] - t["first"]) > spb:
                raise AssertionError(f"case {seed} frame {i}: starts at {o['first']}, sent at {t['first']}")
            # After a stuffing violation sigrok-cli 0.7.2 reads the error frame as the start of a
            # new frame and loses the next one; it finds its way back with the frame after it.
            if s is None and fault == "none" and variant == "stuff" and truth[i - 1]["fault"] == "stuff":
                continue
            if s is None or not same_frame(s, t):
                raise AssertionError(f"case {seed} frame {i}: sigrok-cli gives {s}, sent {t}")
            ours_crc = int(o["crc"], 16)
            if s.get("crc") != ours_crc:
                raise AssertionError(f"case {seed} frame {i}: CRC {ours_crc:#x} here, {s.get('crc')} by sigrok-cli")
            # sigrok-cli 0.7.2 reports the received CRC without checking it: a wrong one differs from the sent one.
            if (fault == "crc") != (ours_crc != t["crc"]):
                raise AssertionError(f"case {seed} frame {i}: CRC {ours_crc:#x}, correct {t['crc']:#x}")
            if s.get("ack") != (fault != "ack"):
                raise AssertionError(f"case {seed} frame {i}: sigrok-cli's acknowledge differs")
    return 0


def generate_uart(gen, work, name, rate, baud, seed, samples, bits=8, parity="none", stop="1", order="lsb-first",
                  error=0, gap=20, breaks=False):
    base = os.path.join(work, name)
    run([gen, "uart", base + ".bin", base + ".json", str(rate), str(baud), str(seed), str(samples), str(bits), parity,
         stop, order, str(error), str(gap)] + (["breaks"] if breaks else []))
    with open(base + ".json") as f:
        return base, json.load(f)


def decode_uart(tool, path, rate, options, extra=()):
    lines = run([tool, "-I", "binary:numchannels=1:samplerate=%d" % rate, "-i", path, "-P", "uart:rx=0:" + options,
                 "--json", *extra]).stdout.splitlines()
    return [json.loads(line) for line in lines]


# Formats the generator sends and both decoders read: (baud, samples per bit, data bits, parity, stop bits, order, error)
UART_CASES = [(115200, 10, 8, "none", "1", "lsb-first", 0), (9600, 100, 7, "even", "1", "lsb-first", 0.01),
              (3000000, 8, 8, "odd", "2", "lsb-first", -0.02), (57600, 17.3, 9, "none", "1", "msb-first", 0.02),
              (19200, 33, 5, "mark", "1.5", "lsb-first", 0), (250000, 12, 8, "space", "2", "lsb-first", 0),
              (460800, 21.7, 9, "even", "1.5", "msb-first", -0.01), (1000000, 10, 6, "odd", "1", "msb-first", 0)]


def uart_options(baud, bits, parity, stop, order):
    return "baudrate=%d:data_bits=%d:parity=%s:stop_bits=%s:bit_order=%s" % (baud, bits, parity, stop, order)


def write_wav_line(path, samples, rate, high, scale, noise, seed):
    # A logic line of 0 / high volts as a 16-bit sound file read with wav:scale=SCALE, with
    # Gaussian noise of the given fraction of the swing.
    rnd = random.Random(seed)
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(rate)
        codes = (round((high * (s & 1) + rnd.gauss(0, noise * high)) / scale * 32767) for s in samples)
        w.writeframes(b"".join(struct.pack("<h", max(-32768, min(32767, c))) for c in codes))


def uart_wav(tool, base, rate, options):
    # The same idle-high line as a sound file, automatic levels, no polarity given: the words of
    # the logic capture, clean and with noise of 3.3 % of the swing.
    logic = decode_uart(tool, base + ".bin", rate, options)
    with open(base + ".bin", "rb") as f:
        samples = f.read()
    for noise in (0, 0.033):
        write_wav_line(base + ".wav", samples, rate, 3.3, 4, noise, 5)
        lines = run([tool, "-I", "wav:scale=4", "-i", base + ".wav", "-P", "uart:rx=0:" + options, "--json"]).stdout
        analog = [json.loads(line) for line in lines.splitlines()]
        if [(o.get("data"), o["flags"]) for o in analog] != [(o.get("data"), o["flags"]) for o in logic]:
            raise AssertionError(f"{base}.wav, noise {noise}: {analog[:4]} for the logic capture's {logic[:4]}")
        if any(abs(a["first"] - o["first"]) > 1 for a, o in zip(analog, logic)):
            raise AssertionError(f"{base}.wav, noise {noise}: words elsewhere than the logic capture's")


def uart(tool, gen, work):
    for n, (baud, spb, bits, parity, stop, order, error) in enumerate(UART_CASES):
        rate = int(round(baud * spb))
        base, truth = generate_uart(gen, work, "uart-%d" % n, rate, baud, 40 + n, int(400 * spb * 12), bits, parity,
                                    stop, order, error, 20, n % 2 == 0)
        for extra in ((), ("--chunk", "1000")):
            ours = decode_uart(tool, base + ".bin", rate, uart_options(baud, bits, parity, stop, order), extra)
            words = [o for o in ours if "idle" not in o["flags"] and "mark-after-break" not in o["flags"]]
            if len(words) != len(truth):
                raise AssertionError(f"uart case {n} {extra}: {len(words)} elements, {len(truth)} sent")
            for o, t in zip(words, truth):
                if t["break"] != ("break" in o["flags"]) or abs(o["first"] - t["first"]) > spb:
                    raise AssertionError(f"uart case {n} {extra}: {o} is not {t}")
                if not t["break"] and (int(o["data"], 16) != t["value"]
                                       or o["flags"] != (["parity-error"] if t["parity_error"] else [])):
                    raise AssertionError(f"uart case {n} {extra}: {o} is not {t}")
        # parity=ignore reads the parity bit and flags none of the wrong ones.
        if parity != "none":
            ignored = decode_uart(tool, base + ".bin", rate, uart_options(baud, bits, "ignore", stop, order))
            words = [o for o in ignored if "data" in o]
            if [int(o["data"], 16) for o in words] != [t["value"] for t in truth if not t["break"]] or \
                    any(o["flags"] for o in words):
                raise AssertionError(f"uart case {n}: parity=ignore reads other words or flags")
        # Measured rates snap to the standard one.
        ours = decode_uart(tool, base + ".bin", rate, "auto_baud=yes:data_bits=%d:parity=%s:stop_bits=%s:bit_order=%s"
                           % (bits, parity, stop, order))
        if [int(o["data"], 16) for o in ours if "data" in o][:10] != [t["value"] for t in truth if not t["break"]][:10]:
            raise AssertionError(f"uart case {n}: the automatic baud rate decodes other words")
        if n in (0, 4):
            uart_wav(tool, base, rate, uart_options(baud, bits, parity, stop, order))
    uart_lines(tool, gen, work)
    uart_rate_notes(tool, work)
    return 0


def uart_line(work, name, runs):
    # A line of (level, samples) runs.
    path = os.path.join(work, name + ".bin")
    with open(path, "wb") as f:
        f.write(b"".join(bytes([level]) * count for level, count in runs))
    return path


def uart_words_line(work, name, stretches, idle=200):
    # A transmitter's 8N1 words at (samples a bit, values) stretches, the line changing at bit
    # times and sampled at whole samples: the samples, and each word's first sample and value.
    edges, words, t = [], [], float(idle)
    for spb, values in stretches:
        for value in values:
            bits = [0] + [(value >> i) & 1 for i in range(8)] + [1]
            words.append((math.ceil(t), value))
            for k, bit in enumerate(bits):
                edges.append((t + k * spb, bit))
            t += (len(bits) + 1) * spb
    levels, level, e = bytearray(), 1, 0
    for i in range(int(t) + idle):
        while e < len(edges) and edges[e][0] <= i:
            level = edges[e][1]
            e += 1
        levels.append(level)
    path = os.path.join(work, name + ".bin")
    with open(path, "wb") as f:
        f.write(bytes(levels))
    return path, words


def uart_rate_notes(tool, work):
    # A boot log at 9600 Bd and then 115200 Bd, sampled at 1 MS/s: with the rate detected, every
    # word it shows as good is the one sent, the change is found, and standard error says where.
    stretches = [(1e6 / 9600, [(37 * k + 11) & 0xFF for k in range(40)]),
                 (1e6 / 115200, [(91 * k + 5) & 0xFF for k in range(400)])]
    path, sent = uart_words_line(work, "uart-boot-log", stretches)
    change = sent[40][0]
    for extra in ((), ("--chunk", "100000")):
        done = run([tool, "-I", "binary:numchannels=1:samplerate=1000000", "-i", path, "-P", "uart:rx=0", "--json",
                    *extra])
        good = [(o["first"], int(o["data"], 16)) for o in map(json.loads, done.stdout.splitlines()) if not o["flags"]]
        wrong = [w for w in good if not any(abs(w[0] - s[0]) <= 2 and w[1] == s[1] for s in sent)]
        note = re.search(r"the rate changed on rx=0 at sample (\d+): 115200 Bd from there", done.stderr)
        if wrong or len(good) < len(sent) - 12 or not note or abs(int(note.group(1)) - change) > 2000:
            raise AssertionError(f"a boot log {extra}: {len(good)} good of {len(sent)}, {wrong[:3]}, {done.stderr!r}")
    done = run([tool, "-I", "binary:numchannels=1:samplerate=1000000", "-i", path, "-P", "uart:rx=0:baudrate=9600"])
    if done.stderr:
        raise AssertionError(f"a boot log at the rate given notes {done.stderr!r}")
    # One byte over and over frames at its rate and at twice it: the rates are named, nothing read.
    path, _ = uart_words_line(work, "uart-0xff", [(1e6 / 9600, [0xFF] * 40)])
    done = run([tool, "-I", "binary:numchannels=1:samplerate=1000000", "-i", path, "-P", "uart:rx=0"], expect=1)
    if done.stdout or "the rate is ambiguous on rx=0: 9600 or 19200 Bd; give baudrate=" not in done.stderr:
        raise AssertionError(f"0xFF over and over: {done.stdout!r}, {done.stderr!r}")


def uart_lines(tool, gen, work):
    # A run of space counts every one of its samples: 0x58 at four samples a bit with a bit of three.
    path = uart_line(work, "uart-0x58", [(1, 48), (0, 16), (1, 8), (0, 4), (1, 3), (0, 4), (1, 44)])
    words = [(o["data"], o["flags"]) for o in decode_uart(tool, path, 460800, "baudrate=115200")]
    if words != [("0x58", [])]:
        raise AssertionError(f"0x58 at four samples a bit reads {words}")
    # Two to four samples a bit at the phases of random gaps.
    for n, spb in enumerate((2, 2.5, 3, 4)):
        rate = int(115200 * spb)
        base, truth = generate_uart(gen, work, "uart-few-%d" % n, rate, 115200, 80 + n, int(300 * spb * 12))
        for extra in ((), ("--chunk", "777")):
            ours = decode_uart(tool, base + ".bin", rate, "baudrate=115200", extra)
            if [(int(o["data"], 16), o["flags"]) for o in ours] != [(t["value"], []) for t in truth] or \
                    any(abs(o["first"] - t["first"]) > 1 for o, t in zip(ours, truth)):
                raise AssertionError(f"uart at {spb} samples a bit {extra}: {len(ours)} words unlike the "
                                     f"{len(truth)} sent")
    # A 200 kHz square wave on a 115200 Bd line starts no word; the space after it is one break.
    runs = [(1, 20)] + [(0, 2), (1, 3)] * 60 + [(0, 29000), (1, 200)]
    path = uart_line(work, "uart-toggle", runs)
    for extra in ((), ("--chunk", "1000")):
        got = [(o["first"], o["last"], o["flags"]) for o in decode_uart(tool, path, 1000000, "baudrate=115200", extra)]
        if got != [(320, 29319, ["break"]), (29319, 29519, ["mark-after-break"])]:
            raise AssertionError(f"a square wave and a break {extra}: {got}")
    # One word alone fits bits of many lengths: with no rate given it names the option, and reads
    # nothing rather than a guess.
    path = uart_line(work, "uart-one-word", [(1, 200), (0, 30), (1, 10), (0, 20), (1, 300)])
    for extra in ((), ("--chunk", "100")):
        done = run([tool, "-I", "binary:numchannels=1:samplerate=1000000", "-i", path, "-P", "uart:rx=0", *extra],
                   expect=1)
        if done.stdout or "no baud rate found on rx=0; give baudrate=" not in done.stderr:
            raise AssertionError(f"one word with no rate given {extra}: {done.stdout!r}, {done.stderr!r}")
    # A record that begins at space inside a word: from the first stop bit of mark on, a receiver's
    # words, the first one either as sent, with its start in doubt or a framing error (never a clean
    # wrong word); from a mark
    # too long to lie inside a word (eight bits) on, every word as sent.
    base, truth = generate_uart(gen, work, "uart-cut", 1000000, 115200, 90, 60000, gap=6)
    with open(base + ".bin", "rb") as f:
        samples = f.read()
    spb = 1000000 / 115200
    for word in truth[3:8]:
        for bit in range(1, 9):
            at = word["first"] + int(bit * spb + spb / 2)
            if samples[at] != 0:
                continue
            cut = samples[at:]
            with open(base + "-cut.bin", "wb") as f:
                f.write(cut)
            mark = re.search(b"\x01{%d,}" % math.ceil(7.5 * spb), cut).end()
            sent = [(t["first"] - at, "0x%02X" % t["value"], []) for t in truth if t["first"] - at >= mark]
            sent_before = {(t["first"] - at, "0x%02X" % t["value"]) for t in truth if 0 < t["first"] - at < mark}
            for extra in ((), ("--chunk", "100")):
                ours = decode_uart(tool, base + "-cut.bin", 1000000, "baudrate=115200", extra)
                after = [(o["first"], o["data"], o["flags"]) for o in ours if o["first"] >= mark]
                wrong = [o for o in ours[:1] if o["first"] < mark and not {"stop-bit-error", "start-in-doubt"} &
                         set(o["flags"]) and (o["first"], o["data"]) not in sent_before]
                if after != sent or wrong:
                    raise AssertionError(f"a record cut inside a word at {at} {extra}: {ours[:3]} for {sent[:3]}")


UART_ANNOTATION = re.compile(r"^(\d+)-(\d+) uart-1: (.*)$")


def sigrok_uart(path, rate, baud, bits, parity, stop, order):
    # sigrok-cli names mark and space parity "one" and "zero".
    sparity = {"mark": "one", "space": "zero"}.get(parity, parity)
    out = run(["sigrok-cli", "-I", "binary:numchannels=1:samplerate=%d" % rate, "-i", path, "-P",
               "uart:rx=0:baudrate=%d:data_bits=%d:parity=%s:stop_bits=%s:bit_order=%s"
               % (baud, bits, sparity, stop, order), "--protocol-decoder-samplenum",
               "-A", "uart=rx-data:rx-break:rx-parity-err:rx-warnings"]).stdout
    events = []
    for line in out.splitlines():
        m = UART_ANNOTATION.match(line)
        if m:
            events.append((int(m.group(1)), int(m.group(2)), m.group(3)))
    return events


def uart_sigrok(tool, gen, work):
    if not shutil.which("sigrok-cli"):
        print("sigrok-cli is not installed: comparison skipped")
        return SKIP
    for n, (baud, spb, bits, parity, stop, order, error) in enumerate(UART_CASES):
        rate = int(round(baud * spb))
        base, truth = generate_uart(gen, work, "uart-sigrok-%d" % n, rate, baud, 60 + n, int(200 * spb * 12), bits,
                                    parity, stop, order, error, 20, n % 2 == 0)
        ours = decode_uart(tool, base + ".bin", rate, uart_options(baud, bits, parity, stop, order))
        theirs = sigrok_uart(base + ".bin", rate, baud, bits, parity, stop, order)
        their_breaks = [(s, e) for s, e, text in theirs if text.lower() in ("break condition", "break")]
        # sigrok-cli reads a break as a word of zeros too, beside its break annotation.
        their_words = [(s, text) for s, _, text in theirs if re.fullmatch(r"[0-9A-Fa-f]+", text)
                       and not any(bs <= s <= be for bs, be in their_breaks)]
        their_parity = [s for s, _, text in theirs if "parity" in text.lower()
                        and not any(bs <= s <= be for bs, be in their_breaks)]
        our_words = [o for o in ours if "data" in o]
        if [int(t, 16) for _, t in their_words] != [int(o["data"], 16) for o in our_words]:
            raise AssertionError(f"uart case {n}: words differ from sigrok-cli's\n{their_words[:8]}\n{our_words[:8]}")
        # sigrok-cli annotates a word at its first data bit; its start lies one bit earlier.
        for (s, _), o in zip(their_words, our_words):
            if abs(s - o["first"]) > 2 * spb:
                raise AssertionError(f"uart case {n}: word at {o['first']} here, {s} by sigrok-cli")
        if len(their_parity) != sum("parity-error" in o["flags"] for o in ours) or \
                len(their_parity) != sum(t["parity_error"] for t in truth):
            raise AssertionError(f"uart case {n}: parity errors differ from sigrok-cli's")
        our_breaks = [o["first"] for o in ours if "break" in o["flags"]]
        if len(their_breaks) != len(our_breaks):
            raise AssertionError(f"uart case {n}: {len(our_breaks)} breaks here, {len(their_breaks)} by sigrok-cli")
    return 0


DATA = os.path.join(os.path.dirname(os.path.abspath(__file__)), "data")


def vcd(tool, gen, work):
    # Dumps as the simulators write them of one bench (data/uart_bench.v, .vhd: "Hi!" at 9600 Bd
    # after the line starts at x, U or 0): at 1 fs far longer than 2^34 ticks, GHDL's std_logic
    # states, vectors and integers beside the line; each decodes what the bench sent.
    def words(path, fmt=None, expect_warning=None, baud=9600):
        args = [tool, "-i", path, "-P", "uart:rx=0:baudrate=%d" % baud, "--json"]
        if fmt:
            args[1:1] = ["-I", fmt]
        done = run(args)
        if expect_warning and expect_warning not in done.stderr:
            raise AssertionError(f"{path}: no word of {expect_warning!r}: {done.stderr!r}")
        return [(o.get("data"), o["flags"]) for o in map(json.loads, done.stdout.splitlines())]

    sent = [("0x48", []), ("0x69", []), ("0x21", [])]
    for name, fmt in (("iverilog_uart_1fs.vcd", None), ("ghdl_uart_1fs.vcd", None),
                      ("iverilog_uart_1fs.vcd", "vcd:samplerate=192000"),
                      ("verilator_uart_1ps.vcd", "vcd:downsample=1000")):
        got = words(os.path.join(DATA, name), fmt, "left out the variables wider than one bit: data")
        # Verilator starts the line at 0 for half a bit: the first word may be out of step as far
        # as the line shows, so its start is in doubt; its stop bit is mark, so no framing error.
        if name.startswith("verilator") and got[:1] == [("0x48", ["start-in-doubt"])]:
            got[0] = sent[0]
        if got != sent:
            raise AssertionError(f"{name} ({fmt}): {got}")
    # An x while the dump is off holds the line's level: no word begins inside it (read as 0 it
    # made 0x5A an 0xEB).
    bit = 1000
    lines = ["$timescale 1 us $end", "$var wire 1 ! rx $end", "$var wire 4 # nibble $end",
             "$var real 64 % level $end", "$enddefinitions $end", "#0", "$dumpvars 1! b0 # r0.5 % $end",
             "#%d" % (3 * bit), "$dumpoff x! bx # $end", "#%d" % (5 * bit), "$dumpon 1! b1010 # $end",
             "#%d" % (20 * bit)]
    at = 20 * bit
    for level in [0] + [(0x5A >> i) & 1 for i in range(8)] + [1]:
        lines += ["%s!" % "LH"[level] if level else "0!", "#%d" % (at + bit)]
        at += bit
    lines += ["Z!", "#%d" % (at + 5 * bit)]
    path = os.path.join(work, "dumpoff.vcd")
    with open(path, "w") as f:
        f.write("\n".join(lines) + "\n")
    if words(path, baud=1000) != [("0x5A", [])]:
        raise AssertionError(f"dumpoff.vcd: {words(path, baud=1000)}")
    # A millisecond bench at 1 ps, just under 2^34 ticks: sampled at eight samples to its shortest
    # interval, a bit of 1000 Bd here, and said so, not at its ticks (seconds of decoding).
    lines = ["$timescale 1 ps $end", "$var wire 1 ! rx $end", "$enddefinitions $end", "#0", "$dumpvars 1! $end"]
    at = 2 * 10 ** 9
    for level in [0] + [(0x5A >> i) & 1 for i in range(8)] + [1]:
        lines += ["#%d" % at, "%d!" % level]
        at += 10 ** 9
    lines += ["#%d" % (2 ** 34 - 1000)]
    path = os.path.join(work, "bench-1ps.vcd")
    with open(path, "w") as f:
        f.write("\n".join(lines) + "\n")
    if words(path, None, "more than 2^26 samples: sampled every 125000000 ticks", baud=1000) != [("0x5A", [])]:
        raise AssertionError(f"bench-1ps.vcd: {words(path, baud=1000)}")
    done = run([tool, "-i", path, "-P", "uart:rx=0:baudrate=1000", "--json"])
    if [json.loads(line)["first"] for line in done.stdout.splitlines()] != [16]:
        raise AssertionError(f"bench-1ps.vcd: {done.stdout!r}")
    # A dump too long even at its picked rate names the limit and the options.
    with open(os.path.join(work, "forged.vcd"), "w") as f:
        f.write("$timescale 1 fs $end\n$var wire 1 ! a $end\n$enddefinitions $end\n#0 0!\n#1 1!\n"
                "#9000000000000000000 0!\n")
    done = run([tool, "-i", os.path.join(work, "forged.vcd"), "-P", "uart:rx=0"], expect=1)
    if "2^34 samples" not in done.stderr or "vcd:samplerate=" not in done.stderr:
        raise AssertionError(f"forged.vcd: {done.stderr!r}")
    vcd_variables_without_levels(tool, work)
    with open(os.path.join(work, "vectors.vcd"), "w") as f:
        f.write("$timescale 1 ns $end\n$var wire 8 ! bus $end\n$enddefinitions $end\n#0 b1 !\n#5\n")
    done = run([tool, "-i", os.path.join(work, "vectors.vcd"), "-P", "uart:rx=0"], expect=1)
    if "no one-bit variables (left out: bus (8 bits))" not in done.stderr:
        raise AssertionError(f"vectors.vcd: {done.stderr!r}")
    return 0


HI = [("0x48", []), ("0x69", []), ("0x21", [])]


def uart_hi_frames():
    # "Hi!" at 4800 Bd, ten samples a bit at 48 kHz, idle high around it: 16-bit codes of +-16000.
    bits = [1] * 10
    for ch in b"Hi!":
        bits += [0] + [(ch >> i) & 1 for i in range(8)] + [1]
    bits += [1] * 10
    return b"".join(struct.pack("<h", 16000 if b else -16000) for b in bits for _ in range(10))


def riff(chunks, form=b"RIFF", riff_size=None):
    body = b"WAVE" + b"".join(cid + struct.pack("<I", len(data) if size is None else size) + data +
                              (b"\0" if len(data) % 2 else b"") for cid, data, size in chunks)
    return form + struct.pack("<I", len(body) if riff_size is None else riff_size) + body


def pcm_format(channels=1, bits=16, rate=48000, tag=1):
    align = channels * ((bits + 7) // 8)
    return struct.pack("<HHIIHH", tag, channels, rate, rate * align, align, bits)


def extensible_format(sub_format, channels=1, bits=16, rate=48000):
    return pcm_format(channels, bits, rate, 0xFFFE) + struct.pack("<HHI", 22, bits, 4) + sub_format


def wav(tool, gen, work):
    # WAV as recorders and sound tools leave it, read beside what the same samples give as PCM.
    def words(path, fmt="wav", expect=0, note=None):
        done = run([tool, "-I", fmt, "-i", path, "-P", "uart:rx=0:baudrate=4800", "--json"], expect=expect)
        if note is not None and note not in done.stderr:
            raise AssertionError(f"{path}: no word of {note!r}: {done.stderr!r}")
        return [(o.get("data"), o["flags"]) for o in map(json.loads, done.stdout.splitlines())], done.stderr

    def write(name, data):
        path = os.path.join(work, name)
        with open(path, "wb") as f:
            f.write(data)
        return path

    frames = uart_hi_frames()
    pcm = write("hi.wav", riff([(b"fmt ", pcm_format(), None), (b"data", frames, None)]))
    if words(pcm)[0] != HI:
        raise AssertionError(f"hi.wav: {words(pcm)[0]}")
    # What sox writes of it: u-law and A-law decode (a table of their 256 codes), Wave64 reads, and
    # the compressed encodings are refused by their names.
    for name in ("sox_uart_mu-law.wav", "sox_uart_a-law.wav", "sox_uart.w64"):
        if words(os.path.join(DATA, name))[0] != HI:
            raise AssertionError(f"{name}: {words(os.path.join(DATA, name))[0]}")
    for name, encoding in (("sox_uart_ima-adpcm.wav", "IMA ADPCM"), ("sox_uart_gsm-full-rate.wav", "GSM 6.10")):
        _, said = words(os.path.join(DATA, name), expect=1)
        if "holds %s samples" % encoding not in said or "convert the file to PCM" not in said:
            raise AssertionError(f"{name}: {said!r}")
    # RF64 and BW64, as recorders write past 4 GiB: the sizes in the ds64 chunk.
    for form in (b"RF64", b"BW64"):
        ds64 = struct.pack("<QQQI", 0, len(frames), len(frames) // 2, 0)
        path = write(form.decode().lower() + ".wav", riff([(b"ds64", ds64, None), (b"fmt ", pcm_format(), None),
                                                           (b"data", frames, 0xFFFFFFFF)], form, 0xFFFFFFFF))
        if words(path)[0] != HI:
            raise AssertionError(f"{form}: {words(path)[0]}")
    # A recording cut by a crash: its whole frames are read and the missing ones counted.
    whole = riff([(b"fmt ", pcm_format(2), None), (b"data", b"".join(frames[i:i + 2] * 2 for i in
                                                                       range(0, len(frames), 2)), None)])
    cut = write("cut.wav", whole[:len(whole) - 1203])
    got = words(cut, note="the data size claims 500 frames and the file holds 199: 301 frames are missing")[0]
    if got != HI[:1]:
        raise AssertionError(f"cut.wav: {got}")
    # Bytes after the samples that are no chunk (an ID3v1 tag) are noted and left; before the
    # samples a chunk that runs past the end is named.
    tagged = write("tagged.wav", riff([(b"fmt ", pcm_format(), None), (b"data", frames, None)]) +
                   b"TAG" + b"Title of a song".ljust(125, b"\0"))
    if words(tagged, note="the 128 bytes after the data chunk are no chunk: they are left out")[0] != HI:
        raise AssertionError("tagged.wav")
    damaged = write("damaged.wav", riff([(b"fmt ", pcm_format(), None), (b"LIST", b"", 9999),
                                         (b"data", frames, None)]))
    words(damaged, expect=1, note='the chunk "LIST" at byte 36 runs past the end of the file')
    # The sizes a writer on a pipe leaves: the samples run to the end of the file.
    piped = write("piped.wav", riff([(b"fmt ", pcm_format(), None), (b"data", frames, 0x7FFFF000)],
                                    riff_size=0x7FFFF024))
    if words(piped, note="the data size is one that a streaming writer leaves")[0] != HI:
        raise AssertionError("piped.wav")
    # Extensible formats name their encoding in a GUID: one of 0 names none.
    rest = bytes.fromhex("000000001000800000aa00389b71")
    for sub_format, said in ((struct.pack("<H", 0) + rest, "names no sample encoding (its sub-format is 0)"),
                             (bytes(16), "names no sample encoding (its sub-format is 0)"),
                             (bytes.fromhex("010000002107d3118644c8c1ca000000"),
                              "sub-format 00000001-0721-11D3-8644-C8C1CA000000 is no sample encoding")):
        path = write("extensible.wav", riff([(b"fmt ", extensible_format(sub_format), None), (b"data", frames, None)]))
        words(path, expect=1, note=said)
    path = write("extensible-mulaw.wav", riff([(b"fmt ", extensible_format(struct.pack("<H", 7) + rest, bits=8), None),
                                               (b"data", open(os.path.join(DATA, "sox_uart_mu-law.wav"), "rb").read()[-500:],
                                                None)]))
    if words(path)[0] != HI:
        raise AssertionError(f"an extensible u-law file: {words(path)[0]}")
    return wav_from_sox(tool, work, pcm, words)


def messages_quote_file_bytes(tool, work, frames):
    # Text from a file reaches the user's terminal only as printable UTF-8: other bytes (a byte
    # of no character, a control that would drive the terminal) are written \xNN, and a long
    # text is cut after whole characters. The standard error is read as bytes, as a terminal does.
    def said(name, data, fmt, channel=0):
        path = os.path.join(work, name)
        with open(path, "wb") as f:
            f.write(data)
        done = subprocess.run([tool, "-I", fmt, "-i", path, "-P", "uart:rx=%d" % channel], capture_output=True)
        if done.returncode != 1:
            raise AssertionError(f"{name}: exit {done.returncode}: {done.stderr!r}")
        if any(raw in done.stderr for raw in (b"\x98", b"\x1b", b"\x07", b"\xfc")):
            raise AssertionError(f"{name}: a raw byte of the file: {done.stderr!r}")
        return done.stderr

    for chunk_id, shown in ((b"ata\x98", b'"ata\\x98"'), (b"\x1b[2J", b'"\\x1B[2J"'),
                            ("\u00b5abc".encode()[:4], "\"\u00b5ab\"".encode())):
        stderr = said("quoted.wav", riff([(b"fmt ", pcm_format(), None), (chunk_id, b"", 9999),
                                          (b"data", frames, None)]), "wav")
        if b"the chunk " + shown + b" at byte 36" not in stderr:
            raise AssertionError(f"the chunk {chunk_id!r}: {stderr!r}")
    header = "$timescale 1 us $end\n$var wire 1 ! rx $end\n$var real 1 % {} $end\n$enddefinitions $end\n#0 1!\n"
    for name, text, channel, shown in (
            ("escape.vcd", header.format("r") + "#1 1\x1b]0;title\x07\n", 0,
             b"undeclared variable: \\x1B]0;title\\x07"),
            ("latin1.vcd", header.format("r") + "#1 1\udcfc\n", 0, b"undeclared variable: \\xFC"),
            ("wide-name.vcd", header.format("\u00e4" * 50), 1,
             b"cannot be decoded: " + "\u00e4".encode() * 20 + b"... (100 bytes) is a real variable")):
        stderr = said(name, text.encode("utf-8", "surrogateescape"), "vcd", channel)
        if shown not in stderr:
            raise AssertionError(f"{name}: {stderr!r}")


def wav_from_sox(tool, work, pcm, words):
    # Every encoding sox writes into WAV and Wave64: the PCM and float ones, u-law and A-law give
    # what the PCM file gives (u-law's and A-law's samples exactly those that sox itself expands
    # them to); the compressed ones are refused by their names.
    if not shutil.which("sox"):
        print("sox is not installed: its files are not tried")
        return SKIP
    pcm_words = words(pcm)[0]
    cases = [("-e unsigned-integer -b 8", None), ("-e signed-integer -b 16", None), ("-e signed-integer -b 24", None),
             ("-e signed-integer -b 32", None), ("-e floating-point -b 32", None), ("-e floating-point -b 64", None),
             ("-e mu-law", None), ("-e a-law", None), ("-e ima-adpcm", "IMA ADPCM"), ("-e ms-adpcm", "Microsoft ADPCM"),
             ("-e gsm-full-rate", "GSM 6.10")]
    for options, refused in cases:
        for channels in ("1", "3"):
            for kind in ("wav", "w64"):
                path = os.path.join(work, "sox-%s-%s.%s" % (options.replace(" ", ""), channels, kind))
                made = subprocess.run(["sox", pcm, *options.split(), "-c", channels, path], capture_output=True)
                if made.returncode != 0:
                    continue  # an encoding that sox writes in one kind of file only
                if refused:
                    words(path, expect=1, note="holds %s samples" % refused)
                    continue
                if words(path)[0] != pcm_words:
                    raise AssertionError(f"sox {options} -c {channels} ({kind}): {words(path)[0]}")
                if "law" in options:
                    expanded = path + "-s16.wav"
                    run(["sox", path, "-e", "signed-integer", "-b", "16", expanded])
                    ours = run([tool, "-I", "wav", "-i", path, "-P", "uart:rx=0:baudrate=4800:level=0.3:hysteresis=0.01",
                                "--json"]).stdout
                    theirs = run([tool, "-i", expanded, "-P", "uart:rx=0:baudrate=4800:level=0.3:hysteresis=0.01",
                                  "--json"]).stdout
                    if ours != theirs:
                        raise AssertionError(f"sox {options}: other samples than sox expands")
    return 0


def dump_at_1000_baud(tool, work, name, lines, channel):
    # A dump of the lines given, whose channel carries 0x5A at 1000 Bd; its path and the decode.
    path = os.path.join(work, name)
    with open(path, "w") as f:
        f.write("\n".join(lines) + "\n")
    done = run([tool, "-i", path, "-P", "uart:rx=%d:baudrate=1000" % channel, "--json"])
    if [json.loads(line).get("data") for line in done.stdout.splitlines()] != ["0x5A"]:
        raise AssertionError(f"{name}: {done.stdout!r} {done.stderr!r}")
    return path, done


def vcd_variables_without_levels(tool, work):
    # Benches that record an analog value, an event and parameters beside the line (data/analog_bench.*):
    # what holds no levels is left out with a note and keeps its channel number, which is refused
    # if asked for, saying what it is.
    sent = [("0x48", []), ("0x69", []), ("0x21", [])]
    for name, line, without_levels in (("iverilog_analog_1ps.vcd", 1, [(0, "done (event)"), (2, "volts (real)")]),
                                       ("verilator_analog_1ps.vcd", 1, [(0, "sent (event)")]),
                                       ("ghdl_analog_1fs.vcd", 0, [])):
        path = os.path.join(DATA, name)
        done = run([tool, "-i", path, "-P", "uart:rx=%d:baudrate=9600" % line, "--json"])
        got = [(o.get("data"), o["flags"]) for o in map(json.loads, done.stdout.splitlines())]
        if got != sent:
            raise AssertionError(f"{name}: {got}")
        for channel, what in without_levels:
            if "%d %s" % (channel, what) not in done.stderr:
                raise AssertionError(f"{name}: no note of channel {channel} {what}: {done.stderr!r}")
            refused = run([tool, "-i", path, "-P", "uart:rx=%d" % channel], expect=1)
            if "channel %d (rx) cannot be decoded: %s is" % (channel, what.split()[0]) not in refused.stderr:
                raise AssertionError(f"{name}: channel {channel}: {refused.stderr!r}")
    # Sections and variables of other tools: attributes, strings, parameters, a real of one bit.
    lines = ["$date today $end", "$timescale 1 us $end", "$attrbegin misc 07 tb.vhd 1 $end", "$scope module tb $end",
             "$attrbegin misc 02 std_logic 1030 $end", "$var string 1 ! state $end", "$var parameter 1 \" P $end",
             "$var wire 1 # rx $end", "$var real 1 $ level $end", "$var shortreal 32 % gain $end",
             "$var wire 1 & bad $end", "$upscope $end", "$vendor private bytes of a tool $end",
             "$enddefinitions $end", "#0", "$dumpvars sidle ! 1\" 1# r0.5 $ r2 % 0& $end"]
    at, bit = 0, 1000
    for level in [1] * 20 + [0] + [(0x5A >> i) & 1 for i in range(8)] + [1] * 5:
        lines += ["#%d" % at, "%d#" % level, "sbusy !" if level == 0 else "r%g $" % (level * 3.3)]
        at += bit
    lines += ["$attrbegin misc 03 late 0 $end", "r1.5 &", "#%d" % at]
    path, done = dump_at_1000_baud(tool, work, "other-tools.vcd", lines, 2)
    for text in ("channels without logic levels: 0 state (string), 1 P (parameter), 3 level (real)",
                 "skipped the sections $attrbegin, $vendor"):
        if text not in done.stderr:
            raise AssertionError(f"other-tools.vcd: no note {text!r}: {done.stderr!r}")
    for channel, said in ((0, "state is a string variable"), (1, "P is a parameter"), (3, "level is a real variable"),
                          (4, "bad has a real value at line")):
        refused = run([tool, "-i", path, "-P", "uart:rx=%d" % channel], expect=1)
        if "channel %d (rx) cannot be decoded: %s" % (channel, said) not in refused.stderr:
            raise AssertionError(f"other-tools.vcd, channel {channel}: {refused.stderr!r}")
    # More one-bit variables than the tool reads: the first 64 decode, the others are refused saying so.
    lines = ["$timescale 1 us $end"] + ["$var wire 1 v%d w%d $end" % (k, k) for k in range(100)] + \
            ["$enddefinitions $end", "#0"] + ["1v%d" % k for k in range(100)]
    at = 20 * bit
    for level in [0] + [(0x5A >> i) & 1 for i in range(8)] + [1] * 5:
        lines += ["#%d" % at, "%dv%d" % (level, 63), "%dv%d" % (level, 70)]
        at += bit
    path, _ = dump_at_1000_baud(tool, work, "wide.vcd", lines, 63)
    refused = run([tool, "-i", path, "-P", "uart:rx=70:baudrate=1000"], expect=1)
    if "holds 100 channels, of which lumetra-decode reads the first 64 (0 to 63): asked for rx=70" not in refused.stderr:
        raise AssertionError(f"wide.vcd, channel 70: {refused.stderr!r}")


def main():
    mode, tool, gen, work = sys.argv[1:5]
    os.makedirs(work, exist_ok=True)
    try:
        status = {"formats": formats, "chunked": chunked, "errors": errors, "sigrok": sigrok, "uart": uart,
                  "uart-sigrok": uart_sigrok, "vcd": vcd, "wav": wav}[mode](tool, gen, work)
    except AssertionError as e:
        print(f"FAILED: {e}")
        return 1
    return status or 0


if __name__ == "__main__":
    sys.exit(main())
