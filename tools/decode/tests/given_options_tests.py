#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""An option a user gives counts as given, at its default value too: one table of every decoder and
reader option of lumetra-decode at its default value. An option that switches a detection off
(a level, a rate) decodes as the same option with the detection switched off explicitly, on a
capture where the detection reads otherwise; an option that only sets a value decodes as without
it. Standard library only.

    given_options_tests.py TOOL GENERATOR WORKDIR
"""

import os
import struct
import subprocess
import sys
import wave

RATE = 1000000


def run(args):
    done = subprocess.run(args, capture_output=True)
    # A detection that found nothing says so and reads nothing: that is its reading.
    if done.returncode == 1 and not done.stdout and b"give baudrate=" in done.stderr:
        return done.stderr.decode()
    if done.returncode != 0:
        raise AssertionError(f"{' '.join(args)}: exit {done.returncode}\n{done.stderr.decode(errors='replace')}")
    # What the detection noted (a rate changed mid-record) is part of the reading.
    return done.stdout.decode() + done.stderr.decode()


def uart_bits(text, baud, rate=RATE):
    # 8N1 words back to back, idle high: one sample value per entry.
    spb, out, t = rate / baud, [], 0.0
    for b in text:
        for bit in [0] + [(b >> i) & 1 for i in range(8)] + [1]:
            t2 = t + spb
            out += [bit] * (round(t2) - round(t))
            t = t2
    return out


# A burst of pulses of five samples of space and three of mark, longer than the line after it: read
# at face value, the bit is four samples long, and the line's 9600 Bd message after it is lost, or
# read from a change of rate the detection notes. At 80 MS/s, pulses of two samples and four mislead a FlexRay bit rate as much.
# A few such pulses are glitches, which the detections see through.
GLITCHES = ([0] * 5 + [1] * 3) * 400
FLEXRAY_GLITCHES = ([0] * 2 + [1] * 4) * 400


def glitched_uart(work):
    samples = [1] * 2000 + GLITCHES + [1] * 3000 + uart_bits(b"OK 9600\r\n", 9600) + [1] * 2000
    return write(work, "glitched-uart.bin", bytes(samples))


def glitched_capture(work, name, path, glitches=GLITCHES):
    # A generated logic capture with the glitches before it.
    with open(path, "rb") as f:
        samples = f.read()
    return write(work, name, bytes([1] * 2000 + glitches + [1] * 3000) + samples)


def write(work, name, data):
    path = os.path.join(work, name)
    with open(path, "wb") as f:
        f.write(data)
    return path


def as_wav(work, name, path, channels, rate):
    # Logic samples (channel c in bit c) as a half-scale analog line: 0 V and 0.5 V, which only
    # found levels read; every chain's built-in level lies outside or at an edge of that swing.
    with open(path, "rb") as f:
        samples = f.read()
    out = os.path.join(work, name)
    with wave.open(out, "wb") as w:
        w.setnchannels(channels)
        w.setsampwidth(2)
        w.setframerate(rate)
        w.writeframes(b"".join(struct.pack("<%dh" % channels, *[16384 * ((s >> c) & 1) for c in range(channels)])
                               for s in samples))
    return out


def decode(tool, path, fmt, decoder):
    args = [tool, "-i", path, "-P", decoder]
    if fmt:
        args[1:1] = ["-I", fmt]
    return run(args)


def captures(gen, work):
    base = os.path.join(work, "g")
    c = {}
    c["uart"] = ("binary:numchannels=1:samplerate=%d" % RATE, glitched_uart(work))
    run([gen, "lin", base + "-lin.bin", base + "-lin.json", str(RATE), "9600", "3", "4", "2"])
    c["lin"] = ("binary:numchannels=1:samplerate=%d" % RATE, glitched_capture(work, "glitched-lin.bin",
                                                                              base + "-lin.bin"))
    run([gen, "flexray", base + "-fr.bin", base + "-fr.json", "80000000", "10000000", "5", "60000", "4", "A"])
    c["flexray"] = ("binary:numchannels=1:samplerate=80000000",
                    glitched_capture(work, "glitched-flexray.bin", base + "-fr.bin", FLEXRAY_GLITCHES))
    run([gen, "can", base + "-can.bin", base + "-can.json", str(RATE), "125000", "4", "3"])
    c["can-wav"] = (None, as_wav(work, "can.wav", base + "-can.bin", 1, RATE))
    c["uart-wav"] = (None, as_wav(work, "uart.wav", write(work, "uart.bin", bytes([1] * 200 + uart_bits(
        b"Hello", 9600) + [1] * 200)), 1, RATE))
    c["lin-wav"] = (None, as_wav(work, "lin.wav", base + "-lin.bin", 1, RATE))
    run([gen, "dmx512", base + "-dmx.bin", base + "-dmx.json", "4000000", "6", "2", "5"])
    c["dmx512"] = ("binary:numchannels=1:samplerate=4000000", base + "-dmx.bin")
    run([gen, "i2c", base + "-i2c.bin", base + "-i2c.json", str(RATE), "100000", "7", "20000", "7bit"])
    c["i2c-wav"] = (None, as_wav(work, "i2c.wav", base + "-i2c.bin", 2, RATE))
    run([gen, "spi", base + "-spi.bin", base + "-spi.json", "5", "0", "8", "msb-first", "8", "5000"])
    c["spi"] = ("binary:numchannels=2:samplerate=%d" % RATE, base + "-spi.bin")
    c["spi-wav"] = (None, as_wav(work, "spi.wav", base + "-spi.bin", 2, RATE))
    run([gen, "quadrature", base + "-enc.bin", base + "-enc.json", "10", "40", "-1", "30", "-12"])
    c["encoder-wav"] = (None, as_wav(work, "encoder.wav", base + "-enc.bin", 2, RATE))
    run([gen, "sent", base + "-sent.bin", base + "-sent.json", "3", "9", "30000", "0", "recommended"])
    c["sent"] = ("binary:numchannels=1:samplerate=%d" % RATE, base + "-sent.bin")
    return c


# (capture, decoder, the option at its default value, the options that switch off what it
# switches off, or None where it only sets the value it has anyway).
CASES = [
    ("uart", "uart:rx=0", "baudrate=9600", "auto_baud=no"),
    ("lin", "lin:rx=0", "baudrate=9600", "auto_baud=no"),
    ("flexray", "flexray:rx=0", "bitrate=10000000", "auto_bitrate=no"),
    ("uart-wav", "uart:rx=0:baudrate=9600", "level=0", "auto_levels=0"),
    ("uart-wav", "uart:rx=0:baudrate=9600", "hysteresis=0.1", "auto_levels=0"),
    ("can-wav", "can:can_rx=0:bitrate=125000", "level=0.7", "auto_levels=0"),
    ("can-wav", "can:can_rx=0:bitrate=125000", "hysteresis=0", "auto_levels=0"),
    ("lin-wav", "lin:rx=0:baudrate=9600", "level=6", "auto_levels=0"),
    ("lin-wav", "lin:rx=0:baudrate=9600", "hysteresis=1", "auto_levels=0"),
    ("i2c-wav", "i2c:scl=0:sda=1", "level=1", "auto_levels=0"),
    ("i2c-wav", "i2c:scl=0:sda=1", "hysteresis=0.2", "auto_levels=0"),
    ("spi-wav", "spi:clk=0:data=1", "level=1.4", "auto_levels=0"),
    ("spi-wav", "spi:clk=0:data=1", "hysteresis=1.2", "auto_levels=0"),
    ("encoder-wav", "encoder:a=0:b=1", "level=1.4", "auto_levels=0"),
    ("encoder-wav", "encoder:a=0:b=1", "hysteresis=1.2", "auto_levels=0"),
    ("uart", "uart:rx=0:baudrate=9600", "auto_baud=no", None),
    ("uart", "uart:rx=0:baudrate=9600", "data_bits=8", None),
    ("uart", "uart:rx=0:baudrate=9600", "parity=none", None),
    ("uart", "uart:rx=0:baudrate=9600", "stop_bits=1", None),
    ("uart", "uart:rx=0:baudrate=9600", "bit_order=lsb-first", None),
    ("uart", "uart:rx=0:baudrate=9600", "invert=yes", None),
    ("uart", "uart:rx=0:baudrate=9600", "auto_levels=0", None),
    ("uart-wav", "uart:rx=0", "auto_baud=yes", None),
    ("uart-wav", "uart:rx=0", "auto_levels=1", None),
    ("lin-wav", "lin:rx=0", "auto_baud=yes", None),
    ("lin", "lin:rx=0:baudrate=9600", "invert=yes", None),
    ("dmx512", "dmx512:rx=0", "invert=yes", None),
    ("dmx512", "dmx512:rx=0", "auto_levels=0", None),
    ("can-wav", "can:can_rx=0", "bitrate=500000", None),
    ("can-wav", "can:can_rx=0:bitrate=125000", "auto_levels=1", None),
    ("flexray", "flexray:rx=0:bitrate=10000000", "channel=A", None),
    ("flexray", "flexray:rx=0:bitrate=10000000", "auto_channel=no", None),
    ("flexray", "flexray:rx=0:bitrate=10000000", "invert=no", None),
    ("spi", "spi:clk=0:data=1", "mode=0", None),
    ("spi", "spi:clk=0:data=1", "cpol=0", None),
    ("spi", "spi:clk=0:data=1", "cpha=0", None),
    ("spi", "spi:clk=0:data=1", "wordsize=8", None),
    ("spi", "spi:clk=0:data=1", "bitorder=msb-first", None),
    ("sent", "sent:rx=0", "pause=auto", None),
    ("sent", "sent:rx=0", "crc=auto", None),
    ("encoder-wav", "encoder:a=0:b=1", "zero_mode=zero", None),
    ("encoder-wav", "encoder:a=0:b=1", "ppr=0", None),
    ("encoder-wav", "encoder:a=0:b=1", "step=1", None),
    ("encoder-wav", "encoder:a=0:b=1", "offset=0", None),
    ("uart", "pwm:rx=0", "period=0", None),
    ("uart", "pwm:rx=0", "auto_period=no", None),
]

# Reader options at their defaults: the format's own values.
READER_CASES = [
    ("uart", "binary:numchannels=8:samplerate=%d" % RATE, "binary:samplerate=%d" % RATE),
    ("uart-wav", "wav:scale=1", None),
]


def main():
    tool, gen, work = sys.argv[1:4]
    os.makedirs(work, exist_ok=True)
    c = captures(gen, work)
    failures = []
    for capture, decoder, given, off in CASES:
        fmt, path = c[capture]
        absent = decode(tool, path, fmt, decoder)
        got = decode(tool, path, fmt, decoder + ":" + given)
        expected = decode(tool, path, fmt, decoder + ":" + given + ":" + off) if off else absent
        if got != expected:
            failures.append(f"{capture} {decoder}:{given} reads {got.splitlines()[:3]}, "
                            f"not {expected.splitlines()[:3]} as with {off or 'nothing given'}")
        # The capture shows the switch: the detection reads it otherwise.
        if off and got == absent:
            failures.append(f"{capture} {decoder}:{given} reads as with the detection on")
    for capture, given, absent_format in READER_CASES:
        fmt, path = c[capture]
        decoder = "uart:rx=0:baudrate=9600"
        if decode(tool, path, given, decoder) != decode(tool, path, absent_format, decoder):
            failures.append(f"{capture} -I {given} reads otherwise than {absent_format or 'without -I'}")
    for f in failures:
        print("FAILED:", f)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
