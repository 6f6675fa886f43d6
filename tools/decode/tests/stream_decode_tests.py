#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Checks that lumetra-decode streams a capture as it should: decoding in its parts gives what one
whole record gives, for several protocols and every input format; its resident size stays bounded
on long captures; and options that ask for huge intermediate sizes allocate no more than the data
needs. Peak sizes come from the kernel's accounting of the child (wait4), not from timing.

    stream_decode_tests.py streamed|memory|limits TOOL GENERATOR WORKDIR checked|unchecked

Sizes are unchecked in a sanitizer build, whose shadow memory and quarantine take sizes of their
own: there the memory check is skipped and the limits check only looks at what is decoded.
"""

import os
import random
import resource
import struct
import subprocess
import sys
import wave
import zipfile

from decode_tests import write_vcd, write_wav_pcm16

# Longer than any one part, so that every capture here streams in several.
WHOLE = ["--chunk", str(1 << 30)]
# The tool splits its work by the processors it may use, from two on; the output is the same.
PROCESSOR_COUNTS = (1, 2, 4, 8, 13)
RESIDENT_LIMIT_KB = 64 * 1024
SKIP = 77


def run(args, expect=0, processors=None):
    """The tool's output; with processors, its threads sized for that many processors, whatever
    the machine has."""
    env = None
    if processors is not None:
        env = dict(os.environ, LUMETRA_DECODE_PROCESSORS=str(processors))
    done = subprocess.run(args, capture_output=True, text=True, env=env)
    if done.returncode != expect:
        raise AssertionError(f"{' '.join(args)}: exit {done.returncode}, expected {expect}\n{done.stderr}")
    return done.stdout


def binary(channels, rate):
    return f"binary:numchannels={channels}:samplerate={rate}"


def write_probed_wav(path, samples, channels, rate, noise, edge, seed):
    """Logic lines (bit c of each byte is channel c) as a 16-bit sound file of what a probe shows:
    0 and 0.8 of full scale, each edge spread over `edge` samples, Gaussian noise of the given
    fraction of the swing."""
    rnd = random.Random(seed)
    swing = 0.8 * 32767
    history = [[0] * edge for _ in range(channels)]
    frames = bytearray()
    for s in samples:
        for c in range(channels):
            line = history[c]
            line.pop(0)
            line.append((s >> c) & 1)
            code = round((sum(line) / edge + rnd.gauss(0, noise)) * swing)
            frames += struct.pack("<h", max(-32768, min(32767, code)))
    with wave.open(path, "wb") as w:
        w.setnchannels(channels)
        w.setsampwidth(2)
        w.setframerate(rate)
        w.writeframes(bytes(frames))


def probed(tool, gen, path):
    # Noisy analog lines with automatic levels: each decoder finds its levels where the whole
    # record shows them, whatever part the stream cuts first (a part of 777 samples of an idle
    # line shows no levels; one of 5000 or 2^17 shows others than the whole record, rounded). SENT
    # also finds its tick in parts too short to hold a calibration pulse, and parts of 3000 end
    # where its first frame begins.
    cases = [
        ("i2c-probed", ["i2c", "1000000", "100000", "7", "1000000"], 2, 1000000, 3, "i2c:scl=0:sda=1"),
        ("lin-probed", ["lin", "1000000", "19200", "3", "40", "2"], 1, 1000000, 1, "lin:rx=0"),
        ("encoder-probed", ["quadrature", "10", "2048", "-1", "30000", "-30000"], 3, 1000000, 2,
         "encoder:a=0:b=1:z=2"),
        ("sent-probed", ["sent", "30", "2", "300000", "0", "recommended"], 1, 10000000, 2, "sent:rx=0"),
    ]
    for name, generator, channels, rate, edge, decoder in cases:
        run([gen, generator[0], path(name + ".bin"), path(name + ".json"), *generator[1:]])
        with open(path(name + ".bin"), "rb") as f:
            write_probed_wav(path(name + ".wav"), f.read(), channels, rate, 0.033, edge, 7)
        args = [tool, "-i", path(name + ".wav"), "-P", decoder]
        whole = run(args + WHOLE)
        if not whole:
            raise AssertionError(f"{name}: nothing decoded")
        for parts in ([], ["--chunk", "777"], ["--chunk", "3000"], ["--chunk", "5000"]):
            if run(args + parts) != whole:
                raise AssertionError(f"{name} {' '.join(parts) or 'default parts'}: "
                                     "the streamed decode differs from the whole record's")


def streamed(tool, gen, work, sizes):
    def path(name):
        return os.path.join(work, name)

    # (name, generator arguments after OUT.bin TRUTH.json, channels, rate, decoder)
    cases = [
        ("can", ["can", "10000000", "500000", "5", "2200"], 1, 10000000, "can:can_rx=0:bitrate=500000"),
        ("uart", ["uart", "10000000", "115200", "6", "4000000", "8", "none", "1", "lsb-first", "0", "20"], 1,
         10000000, "uart:rx=0:auto_baud=yes:auto_levels=yes"),
        # At a given rate and fixed levels: in larger parts, whose runs are framed in pieces.
        ("uart-given", ["uart", "1000000", "115200", "12", "7000000", "8", "none", "1", "lsb-first", "0", "3",
                        "breaks"], 1, 1000000, "uart:rx=0:baudrate=115200"),
        ("i2c", ["i2c", "1000000", "100000", "7", "3000000"], 2, 1000000, "i2c:scl=0:sda=1"),
        ("spi", ["spi", "5", "0", "8", "msb-first", "8", "3000000"], 2, 1000000, "spi:clk=0:data=1:mode=0"),
        ("lin", ["lin", "1000000", "19200", "9", "400", "2"], 1, 1000000, "lin:rx=0:baudrate=19200"),
        ("dmx512", ["dmx512", "4000000", "10", "30", "512"], 1, 4000000, "dmx512:rx=0"),
        ("pwm", ["pwm", "1000", "11", "3000000"], 1, 1000000, "pwm:rx=0"),
        ("encoder", ["quadrature", "10", "2048", "-1", "100000", "-100000", "100000"], 3, 1000000,
         "encoder:a=0:b=1:z=2"),
    ]
    for name, generator, channels, rate, decoder in cases:
        capture = path(name + ".bin")
        run([gen, generator[0], capture, path(name + ".json"), *generator[1:]])
        if os.path.getsize(capture) // ((channels + 7) // 8) <= 2 << 20:
            raise AssertionError(f"{name}: the capture is too short to stream in parts")
        args = [tool, "-I", binary(channels, rate), "-i", capture, "-P", decoder]
        whole = run(args + WHOLE)
        if not whole:
            raise AssertionError(f"{name}: nothing decoded")
        for processors in (None, *PROCESSOR_COUNTS):
            if run(args, processors=processors) != whole:
                raise AssertionError(f"{name}: the streamed decode sized for {processors or 'the'} processors "
                                     "differs from the whole record's")

    # The other formats stream from their own readers: a session whose capture lies in members
    # of odd sizes, a value change dump and a WAV give what the raw capture gives.
    with open(path("can.bin"), "rb") as f:
        samples = f.read()
    can = ["-P", "can:can_rx=0:bitrate=500000"]
    reference = run([tool, "-I", binary(1, 10000000), "-i", path("can.bin"), *can] + WHOLE)
    with zipfile.ZipFile(path("can.sr"), "w") as z:
        z.writestr("version", "2")
        z.writestr("metadata", "[global]\nsigrok version=0.5.2\n\n[device 1]\ncapturefile=logic-1\n"
                   "total probes=1\nsamplerate=10 MHz\ntotal analog=0\nprobe1=0\nunitsize=1\n")
        cuts = [0, 1000003, 1000004, 2500017, len(samples)]
        for k in range(len(cuts) - 1):
            z.writestr(f"logic-1-{k + 1}", samples[cuts[k]:cuts[k + 1]])
    write_vcd(path("can.vcd"), samples, 10000000)
    for other in ("can.sr", "can.vcd"):
        if run([tool, "-i", path(other), *can]) != reference:
            raise AssertionError(f"{other}: the streamed decode differs from the raw capture's")
    write_wav_pcm16(path("can.wav"), samples, 10000000)
    analog = [tool, "-i", path("can.wav"), *can]
    parts, whole = run(analog), run(analog + WHOLE)
    if parts != whole or parts.count("\n") != reference.count("\n"):
        raise AssertionError("can.wav: the streamed decode differs from the whole record's")
    probed(tool, gen, path)
    for wrong in ("0", "two", "-3"):
        done = subprocess.run([tool, "-I", binary(1, 10000000), "-i", path("can.bin"), *can], capture_output=True,
                              text=True, env=dict(os.environ, LUMETRA_DECODE_PROCESSORS=wrong))
        if done.returncode != 1 or "LUMETRA_DECODE_PROCESSORS" not in done.stderr or done.stdout:
            raise AssertionError(f"LUMETRA_DECODE_PROCESSORS={wrong}: exit {done.returncode}, {done.stderr!r}")
    return 0


def peak_resident_kb(args, limit_bytes=None):
    """Runs args with its output discarded; its exit status and peak resident size."""

    def limit():
        if limit_bytes:
            resource.setrlimit(resource.RLIMIT_AS, (limit_bytes, limit_bytes))

    with open(os.devnull, "wb") as sink:
        child = subprocess.Popen(args, stdout=sink, stderr=subprocess.PIPE, preexec_fn=limit)
        errors = child.stderr.read().decode(errors="replace")
        _, status, usage = os.wait4(child.pid, 0)
        child.returncode = os.waitstatus_to_exitcode(status)
    return child.returncode, usage.ru_maxrss, errors


def memory(tool, gen, work, sizes):
    if not sizes:
        return SKIP
    # 1.2 x 10^8 samples of CAN frames and 4 x 10^7 16-bit WAV samples of a square wave: a whole
    # record of either takes several times the limit.
    capture = os.path.join(work, "long.bin")
    run([gen, "can", capture, os.path.join(work, "long.json"), "10000000", "500000", "3", "2000"])
    with open(capture, "rb") as f:
        piece = f.read()
    with open(capture, "wb") as f:
        for _ in range(120000000 // len(piece) + 1):
            f.write(piece)
    sound = os.path.join(work, "long.wav")
    period = struct.pack("<h", 20000) * 500 + struct.pack("<h", -20000) * 500
    with open(sound, "wb") as f:
        data = 40000 * len(period)
        f.write(b"RIFF" + struct.pack("<I", 36 + data) + b"WAVE")
        f.write(b"fmt " + struct.pack("<IHHIIHH", 16, 1, 1, 1000000, 2000000, 2, 16))
        f.write(b"data" + struct.pack("<I", data))
        for _ in range(40000):
            f.write(period)
    cases = [
        ("raw binary", [tool, "-I", binary(1, 10000000), "-i", capture, "-P", "can:can_rx=0:bitrate=500000"]),
        ("WAV", [tool, "-i", sound, "-P", "pwm:rx=0:level=0:hysteresis=0.2"]),
    ]
    try:
        for name, args in cases:
            status, peak, errors = peak_resident_kb(args)
            if status != 0:
                raise AssertionError(f"{name}: exit {status}\n{errors}")
            if peak > RESIDENT_LIMIT_KB:
                raise AssertionError(f"{name}: {peak} kB resident at the peak, above {RESIDENT_LIMIT_KB} kB")
    finally:
        os.remove(capture)
        os.remove(sound)
    return 0


def limits(tool, gen, work, sizes):
    # A bus held dominant for 10^6 samples at 10 MS/s: at a bit rate just under the one whose bits
    # no array holds (above it the decoder refuses), its one group has 2.1 x 10^9 bit times. It
    # decodes as one cut-off frame; the address-space limit only keeps a relapse from taking the
    # machine's memory.
    stuck = os.path.join(work, "stuck.bin")
    with open(stuck, "wb") as f:
        f.write(b"\x01" * 1000 + b"\x00" * 1000000 + b"\x01" * 1000)
    for bitrate in ("1e10", "2.1e10"):
        args = [tool, "-I", binary(1, 10000000), "-i", stuck, "-P", f"can:can_rx=0:bitrate={bitrate}"]
        status, peak, errors = peak_resident_kb(args, limit_bytes=(3 << 30) if sizes else None)
        if status != 0:
            raise AssertionError(f"bit rate {bitrate}: exit {status}\n{errors}")
        if sizes and peak > 256 * 1024:
            raise AssertionError(f"bit rate {bitrate}: {peak} kB resident at the peak")
        lines = run(args).splitlines()
        if len(lines) != 1 or "cut-off" not in lines[0].split():
            raise AssertionError(f"bit rate {bitrate}: {lines} is not one cut-off frame")
    return 0


def main():
    mode, tool, gen, work, sizes = sys.argv[1:6]
    os.makedirs(work, exist_ok=True)
    try:
        return {"streamed": streamed, "memory": memory, "limits": limits}[mode](tool, gen, work, sizes == "checked") or 0
    except AssertionError as e:
        print(f"FAILED: {e}")
        return 1


if __name__ == "__main__":
    sys.exit(main())
