#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Writes the captures of each decoder chain's folder: logic.vcd, a logic capture as a receive pin
or a logic analyser gives it, and analog.wav, the same traffic as bus voltages (16-bit PCM, full
scale 1 unless the folder's "captures" line gives a scale). The bits are made here from the
protocols' own rules, not by the decoders' generators, so that the expected lines beside them can
be read off this file. Bit rates are given to the decoders, so that the lines do not hang on rate
detection. Standard library only; run it from anywhere, it writes beside itself.

    make_captures.py
"""

import os
import struct
import wave

HERE = os.path.dirname(os.path.abspath(__file__))


def write_vcd(path, lines, rate):
    """One 1-bit wire per line, a tick a sample."""
    picoseconds = round(1e12 / rate)
    ids = "!\"#$%"
    with open(path, "w") as f:
        f.write("$timescale %d ps $end\n$scope module capture $end\n" % picoseconds)
        for k in range(len(lines)):
            f.write("$var wire 1 %s line%d $end\n" % (ids[k], k))
        f.write("$upscope $end\n$enddefinitions $end\n")
        last = [None] * len(lines)
        for i in range(len(lines[0])):
            changes = ["%d%s" % (line[i], ids[k]) for k, line in enumerate(lines) if line[i] != last[k]]
            if changes:
                f.write("#%d %s\n" % (i, " ".join(changes)))
            last = [line[i] for line in lines]
        f.write("#%d\n" % len(lines[0]))


def write_wav(path, lines, rate):
    """Values of -1 to 1 as 16-bit PCM, one channel per line."""
    with wave.open(path, "wb") as w:
        w.setnchannels(len(lines))
        w.setsampwidth(2)
        w.setframerate(rate)
        frames = b"".join(struct.pack("<" + "h" * len(lines), *(round(line[i] * 32767) for line in lines))
                          for i in range(len(lines[0])))
        w.writeframes(frames)


def levels(bits, low, high):
    return [high if b else low for b in bits]


def stretch(bits, samples):
    return [b for b in bits for _ in range(samples)]


def write(chain, logic, analog, rate, options="", analog_options=None, analog_format="-"):
    """The captures and their "captures" lines: file, input format ("-": by its name), decoder."""
    folder = os.path.join(HERE, chain)
    os.makedirs(folder, exist_ok=True)
    write_vcd(os.path.join(folder, "logic.vcd"), logic, rate)
    write_wav(os.path.join(folder, "analog.wav"), analog, rate)
    decoder = lambda more: chain + (":" + more if more else "")
    with open(os.path.join(folder, "captures"), "w") as f:
        f.write("logic.vcd - %s\n" % decoder(options))
        f.write("analog.wav %s %s\n" % (analog_format, decoder(options if analog_options is None else analog_options)))


def uart_bits(data, stop=1):
    """8 data bits LSB first between a start bit and the stop bits, idle high."""
    bits = []
    for byte in data:
        bits += [0] + [(byte >> k) & 1 for k in range(8)] + [1] * stop
    return bits


# UART: "Hi!" (48 69 21), 8N1 at 9600 Bd, 16 samples a bit, idle high.
def uart():
    bits = [1] * 20 + uart_bits(b"Hi!") + [1] * 20
    line = stretch(bits, 16)
    write("uart", [line], [levels(line, 0.0, 0.8)], 9600 * 16, "baudrate=9600")


def crc15(bits):
    crc = 0
    for b in bits:
        top = ((crc >> 14) & 1) ^ b
        crc = (crc << 1) & 0x7FFF
        if top:
            crc ^= 0x4599
    return crc


def msb(value, width):
    return [(value >> (width - 1 - k)) & 1 for k in range(width)]


def can_frame(ident, data):
    """A standard data frame, stuffed from SOF to the CRC, acknowledged."""
    head = [0] + msb(ident, 11) + [0, 0, 0] + msb(len(data), 4)  # SOF, ID, RTR, IDE, r0, DLC
    for byte in data:
        head += msb(byte, 8)
    head += msb(crc15(head), 15)
    stuffed, run, last = [], 0, None
    for b in head:
        stuffed.append(b)
        run = run + 1 if b == last else 1
        last = b
        if run == 5:
            stuffed.append(1 - b)
            last, run = 1 - b, 1
    return stuffed + [1, 0, 1] + [1] * 7 + [1] * 3  # CRC delimiter, ACK, ACK delimiter, EOF, IFS


# CAN at 125 kbit/s, 8 samples a bit: 0x123 with AB CD (CRC 0x7f3c), then 0x7ff with 00 00 ff (0x59d6),
# whose zeros are stuffed. Receive pin recessive high; the bus voltage dominant high.
def can():
    bits = [1] * 16 + can_frame(0x123, [0xAB, 0xCD]) + can_frame(0x7FF, [0x00, 0x00, 0xFF]) + [1] * 16
    line = stretch(bits, 8)
    write("can", [line], [levels(line, 0.6, 0.0)], 125000 * 8, "bitrate=125000")


def i2c_lines(address, data, acks):
    """SCL and SDA at 10 samples a bit: a start, the write address, the bytes, a stop."""
    scl, sda = [1] * 20, [1] * 20

    def hold(c, d, n):
        scl.extend([c] * n)
        sda.extend([d] * n)

    hold(1, 0, 5)  # start: SDA falls while SCL is high
    for byte, ack in zip([address << 1] + data, acks):
        for bit in msb(byte, 8) + [0 if ack else 1]:
            hold(0, bit, 5)
            hold(1, bit, 5)
    hold(0, 0, 5)
    hold(1, 0, 5)  # stop: SDA rises while SCL is high
    hold(1, 1, 20)
    return scl, sda


# I2C: a write to 0x50 of 12 34, the address and 12 acknowledged, 34 not.
def i2c():
    scl, sda = i2c_lines(0x50, [0x12, 0x34], [True, True, False])
    write("i2c", [scl, sda], [levels(scl, 0.0, 0.8), levels(sda, 0.0, 0.8)], 1000000)


# SPI mode 0, 8-bit words MSB first: A5 3C, the data set while the clock is low, read as it rises.
def spi():
    clk, data = [0] * 10, [0] * 10
    for bit in msb(0xA5, 8) + msb(0x3C, 8):
        clk += [0] * 5 + [1] * 5
        data += [bit] * 10
    clk += [0] * 10
    data += [0] * 10
    write("spi", [clk, data], [levels(clk, 0.0, 0.8), levels(data, 0.0, 0.8)], 1000000)


def lin_pid(ident):
    b = [(ident >> k) & 1 for k in range(6)]
    p0 = b[0] ^ b[1] ^ b[2] ^ b[4]
    p1 = 1 - (b[1] ^ b[3] ^ b[4] ^ b[5])
    return ident | p0 << 6 | p1 << 7


def lin_checksum(values):
    total = 0
    for v in values:
        total += v
        if total > 0xFF:
            total -= 0xFF
    return 0xFF - total


# LIN at 19200 Bd, 16 samples a bit: ID 0x10 (PID 0x50) with 01 02, enhanced checksum 0xac;
# a break of 14 bits and a delimiter of one.
def lin():
    pid = lin_pid(0x10)
    data = [0x01, 0x02]
    frame = [0] * 14 + [1] + uart_bits([0x55, pid] + data + [lin_checksum([pid] + data)])
    line = stretch([1] * 20 + frame + [1] * 20, 16)
    write("lin", [line], [levels(line, 0.0, 0.8)], 19200 * 16, "baudrate=19200")


# DMX512 at 250 kBd, 16 samples a bit: a break of 25 bits, a mark after break of 3, the start code
# 00 and the slots 10 20 ff, each with two stop bits; then a second break and mark to close them,
# which start a packet of no start code. The bus voltage is differential, +-0.6.
def dmx512():
    packet = [0] * 25 + [1] * 3 + uart_bits([0x00, 0x10, 0x20, 0xFF], stop=2)
    line = stretch([1] * 30 + packet + [1] * 10 + [0] * 25 + [1] * 3 + [1] * 10, 16)
    write("dmx512", [line], [levels(line, -0.6, 0.6)], 250000 * 16)


def crc_bits(bits, width, poly, init):
    crc = init
    top = 1 << (width - 1)
    for b in bits:
        feedback = (1 if crc & top else 0) ^ b
        crc = (crc << 1) & ((1 << width) - 1)
        if feedback:
            crc ^= poly
    return crc


def flexray_frame(ident, payload, cycle):
    """A static frame of channel A: TSS, FSS, each byte after its BSS, FES."""
    words = len(payload) // 2
    header_crc = crc_bits([0, 0] + msb(ident, 11) + msb(words, 7), 11, 0x385, 0x01A)
    header = [0, 0, 1, 0, 0] + msb(ident, 11) + msb(words, 7) + msb(header_crc, 11) + msb(cycle, 6)
    body = header
    for byte in payload:
        body += msb(byte, 8)
    body += msb(crc_bits(body, 24, 0x5D6DCB, 0xFEDCBA), 24)
    bits = [0] * 5 + [1]  # TSS, FSS
    for k in range(0, len(body), 8):
        bits += [1, 0] + body[k:k + 8]
    return bits + [0, 1]


# FlexRay at 10 Mbit/s, 8 samples a bit: frame 5 of cycle 3 on channel A with 01 02 03 04. The
# receive pin idles high; on the bus a 1 is +0.6, a 0 -0.6 and idle 0.
def flexray():
    frame = flexray_frame(5, [0x01, 0x02, 0x03, 0x04], 3)
    bits = [1] * 20 + frame + [1] * 20
    line = stretch(bits, 8)
    bus = [0.0] * (20 * 8) + levels(stretch(frame, 8), -0.6, 0.6) + [0.0] * (20 * 8)
    write("flexray", [line], [bus], 10000000 * 8, "bitrate=10000000")


def sent_crc(nibbles):
    """The recommended CRC: seed 5, each nibble added to the register times x^4 modulo
    x^4+x^3+x^2+1, then a zero nibble."""
    def times_x4(value):
        for _ in range(4):
            value = ((value << 1) ^ 0x1D) if value & 0x8 else value << 1
        return value & 0xF
    crc = 5
    for n in nibbles + [0]:
        crc = times_x4(crc) ^ n
    return crc


# SENT with a tick of 3 us, 3 samples a tick, no pause: three frames of status 0 and the data
# nibbles 1 2 3 4 5 6, 0 0 0 f f f and a b c d e f, each pulse 5 ticks low.
def sent():
    ticks = [1] * 20
    for data in ([1, 2, 3, 4, 5, 6], [0, 0, 0, 15, 15, 15], [10, 11, 12, 13, 14, 15]):
        for length in [56] + [12 + n for n in [0] + data + [sent_crc(data)]]:
            ticks += [0] * 5 + [1] * (length - 5)
    ticks += [0] * 5 + [1] * 20  # the falling edge that ends the last CRC nibble
    line = stretch(ticks, 3)
    write("sent", [line], [levels(line, 0.0, 0.8)], 1000000)


# PWM of 1 kHz at 100 samples a period: five periods of 25 % high, then five of 60 %. The chain
# finds no levels itself: the analog capture names its own.
def pwm():
    line = [0] * 30
    for high in [25] * 5 + [60] * 5:
        line += [1] * high + [0] * (100 - high)
    line += [1] * 10 + [0] * 30
    write("pwm", [line], [levels(line, 0.0, 0.8)], 100000, "", "level=0.4:hysteresis=0.2")


# The control pilot: 1 kHz, +9 V (state B) for 25 % of a period, -12 V for the rest, ten periods
# at 100 samples a period, captured as volts over a scale of 12. A logic capture holds no voltage.
def evpilot():
    line = [0] * 50
    for _ in range(10):
        line += [1] * 25 + [0] * 75
    write("evpilot", [line], [levels(line, -1.0, 0.75)], 100000, analog_format="wav:scale=12")


# A quadrature encoder, A leading B: 8 steps forward (two cycles), then 4 back, 10 samples a step.
def encoder():
    states = [(0, 0), (1, 0), (1, 1), (0, 1)]
    steps = [k % 4 for k in range(9)] + [k % 4 for k in range(7, 3, -1)]
    a = [0] * 20 + [states[s][0] for s in steps for _ in range(10)] + [0] * 20
    b = [0] * 20 + [states[s][1] for s in steps for _ in range(10)] + [0] * 20
    write("encoder", [a, b], [levels(a, 0.0, 0.8), levels(b, 0.0, 0.8)], 100000)


if __name__ == "__main__":
    for make in (uart, can, i2c, spi, lin, dmx512, flexray, sent, pwm, evpilot, encoder):
        make()
