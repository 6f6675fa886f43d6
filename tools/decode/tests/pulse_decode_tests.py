#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Checks of lumetra-decode's SENT, PWM, control-pilot and encoder decoders on captures made
here: against the generator's ground truth (SENT and the pilot have no sigrok-cli decoder; their
CRCs are the generator's bit-serial ones), streamed against whole decoding, and PWM and the
encoder beside sigrok-cli's pwm and graycode decoders. Standard library only.

    pulse_decode_tests.py sent|pwm|evpilot|encoder|pwm-sigrok|encoder-sigrok TOOL GENERATOR WORKDIR
"""

import json
import os
import re
import shutil
import struct
import subprocess
import sys
import wave

SKIP = 77


def run(args, expect=0):
    done = subprocess.run(args, capture_output=True, text=True)
    if expect is not None and done.returncode != expect:
        raise AssertionError(f"{' '.join(args)}: exit {done.returncode}, expected {expect}\n{done.stderr}")
    return done


def load(path):
    with open(path) as f:
        return json.load(f)


def decode(tool, fmt, path, decoder, extra=()):
    args = [tool, "-I", fmt, "-i", path, "-P", decoder, "--json", *extra]
    return [json.loads(line) for line in run(args).stdout.splitlines()]


def decode_whole_and_streamed(tool, fmt, path, decoder, chunk, name, by_position=False):
    """by_position: the outputs of a decoder of several outputs, which each part prints in turn."""
    whole = decode(tool, fmt, path, decoder)
    streamed = decode(tool, fmt, path, decoder, ["--chunk", str(chunk)])
    if by_position:
        whole, streamed = (sorted(x, key=lambda e: (e["first"], json.dumps(e, sort_keys=True))) for x in (whole, streamed))
    if whole != streamed:
        raise AssertionError(f"{name}: parts of {chunk} samples decode otherwise than the whole record")
    return whole


# --- SENT ---

# (tick in seconds, sample rate, tick given)
SENT_TICKS = [(1.5e-6, 10e6, False), (3e-6, 10e6, False), (10e-6, 10e6, True), (27e-6, 1e6, False),
              (90e-6, 1e6, False)]


def write_wav_volts(path, samples, rate):
    # A logic line of 0 / 1 V as a 16-bit sound file: 1 V is the largest code, just below full scale.
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(int(rate))
        w.writeframes(b"".join(struct.pack("<h", 32767 if s & 1 else 0) for s in samples))


def sent_frames_of_tool(elements):
    return [{"status": int(e["status"], 16), "data": [int(d) for d in e["data"].split()], "crc": int(e["crc"], 16),
             "first": e["first"], "last": e["last"], "flags": e["flags"]}
            for e in elements if "status" in e]


def test_sent(tool, gen, work):
    for k, (tick, rate, given) in enumerate(SENT_TICKS):
        for frame_ticks, crc in [(0, "recommended"), (300, "legacy")]:
            name = f"sent-{k}-{frame_ticks}-{crc}"
            base = os.path.join(work, name)
            spt = tick * rate
            run([gen, "sent", base + ".bin", base + ".json", f"{spt:g}", str(k + 1), str(int(40 * 206 * spt)),
                 str(frame_ticks), crc])
            truth = load(base + ".json")["frames"]
            option = f"sent:rx=0:tick={tick:g}" if given else "sent:rx=0"
            got = sent_frames_of_tool(decode_whole_and_streamed(
                tool, f"binary:numchannels=1:samplerate={rate:g}", base + ".bin", option, int(5000 * spt), name))
            want = [dict(t, flags=[]) for t in truth]
            if got != want:
                raise AssertionError(f"{name}: {len(got)} frames, {len(want)} sent; first difference "
                                     f"{next((g, w) for g, w in zip(got + [None] * len(want), want) if g != w)}")
            if rate == 10e6 and frame_ticks == 0:
                # The same line as a sound file, levels found from its samples.
                with open(base + ".bin", "rb") as f:
                    write_wav_volts(base + ".wav", f.read(), rate)
                analog = sent_frames_of_tool(decode(tool, "wav", base + ".wav", option))
                if analog != got:
                    raise AssertionError(f"{name}.wav: {len(analog)} frames, {len(got)} from the logic capture")
    for kind in ["short", "enhanced", "enhanced1"]:
        name = f"sent-serial-{kind}"
        base = os.path.join(work, name)
        run([gen, "sent", base + ".bin", base + ".json", "30", "1", "0", "0", "recommended", kind])
        truth = load(base + ".json")["serial"][0]
        got = [e for e in decode(tool, "binary:numchannels=1:samplerate=1e7", base + ".bin", "sent:rx=0")
               if "serial" in e]
        want = [{"serial": truth["kind"], "id": truth["id"], "value": truth["value"], "crc": truth["crc"],
                 "config1": kind == "enhanced1"}]
        mine = [{"serial": e["serial"], "id": int(e["id"], 16), "value": int(e["value"], 16), "crc": int(e["crc"], 16),
                 "config1": "config1" in e["flags"]} for e in got]
        if mine != want:
            raise AssertionError(f"{name}: {mine}, sent {want}")
    return 0


# --- PWM ---

# (samples per period, sample rate): 1 Hz, 1 kHz and 100 kHz.
PWM_RATES = [(1000, 1e3), (1000, 1e6), (100, 1e7)]


def duties_of_tool(elements):
    return [(e["first"], float(e["duty"])) for e in elements]


def test_pwm(tool, gen, work):
    for k, (period, rate) in enumerate(PWM_RATES):
        name = f"pwm-{k}"
        base = os.path.join(work, name)
        run([gen, "pwm", base + ".bin", base + ".json", str(period), str(k + 1), str(200 * period)])
        truth = load(base + ".json")
        got = duties_of_tool(decode_whole_and_streamed(
            tool, f"binary:numchannels=1:samplerate={rate:g}", base + ".bin", "pwm:rx=0", 7 * period + 3, name))
        # The capture begins high, inside its first period; the last has no rising edge after it.
        want = [(p["first"], p["duty"]) for p in truth[:-1] if p["first"] > 0]
        if len(got) != len(want) or any(g[0] != w[0] or abs(g[1] - w[1]) > 1.0 / period for g, w in zip(got, want)):
            raise AssertionError(f"{name}: {len(got)} periods, {len(want)} sent; {got[:3]} against {want[:3]}")
    # Stuck high for three periods: with the period set, one duty of 1 per elapsed period.
    base = os.path.join(work, "pwm-stuck")
    run([gen, "pwm", base + ".bin", base + ".json", "1000", "1", "8000", "0.25", "0.25", "1", "1", "1", "0.25", "0.25",
         "0.25"])
    duties = [d for _, d in duties_of_tool(decode(tool, "binary:numchannels=1:samplerate=1e6", base + ".bin",
                                                  "pwm:rx=0:period=0.001"))]
    if duties.count(1.0) < 2 or any(abs(d - 0.25) > 1e-3 for d in duties if d != 1.0):
        raise AssertionError(f"pwm-stuck: duties {duties}")
    return 0


# --- Control pilot ---

PILOT_SEGMENTS = ["A:1:0.01", "B:0.25:0.02", "C:0.5:0.02", "D:0.9:0.02", "B:0.5:0.02:nodiode", "C:0.1:0.02",
                  "E:0:0.01", "F:0:0.01"]


def test_evpilot(tool, gen, work):
    base = os.path.join(work, "pilot")
    run([gen, "pilot", base + ".wav", base + ".json", "1e6", "12", *PILOT_SEGMENTS])
    truth = load(base + ".json")
    got = decode_whole_and_streamed(tool, "wav:scale=12", base + ".wav", "evpilot:rx=0", 1000, "pilot", True)
    states = [e["state"] for e in got if "state" in e]
    want = [s["state"] if s["diode"] else "diode-missing" for s in truth]
    if states != want:
        raise AssertionError(f"pilot: states {states}, sent {want}")
    for i, s in enumerate(truth):
        if s["state"] in "EF" or s["state"] == "A":
            continue
        end = truth[i + 1]["first"] if i + 1 < len(truth) else None
        # Periods wholly inside the segment.
        inside = [float(e["current"].rstrip("A")) for e in got if "current" in e
                  and e["first"] >= s["first"] + 1000 and (end is None or e["first"] < end - 2000)]
        if not inside or any(abs(c - s["current"]) > 0.01 for c in inside):
            raise AssertionError(f"pilot segment {i}: currents {inside}, offered {s['current']}")
    # A logic capture is refused with a message.
    logic = os.path.join(work, "pilot-logic")
    run([gen, "pwm", logic + ".bin", logic + ".json", "1000", "1", "5000", "0.5"])
    refused = run([tool, "-I", "binary:numchannels=1:samplerate=1e6", "-i", logic + ".bin", "-P", "evpilot:rx=0"],
                  expect=2)
    if "analog" not in refused.stderr:
        raise AssertionError(f"pilot on a logic capture: {refused.stderr}")
    return 0


# --- Encoder ---

ENCODER_MOVES = ["-37", "120", "-64", "300", "-5"]


def counts_of_tool(elements):
    return [(e["first"], float(e["count"])) for e in elements]


def generate_encoder(gen, work, name, steps_per_revolution=16):
    base = os.path.join(work, name)
    run([gen, "quadrature", base + ".bin", base + ".json", "10", str(steps_per_revolution), "-1", *ENCODER_MOVES])
    return base, load(base + ".json")


def zeroed_once(positions):
    """The counts when the first rise of Z (at a multiple of 16 steps) zeroes the count."""
    offset, counts = None, []
    for p in positions:
        if offset is None and p % 16 == 0:
            offset = p
        counts.append(float(p - (offset if offset is not None else 0)))
    return counts


def test_encoder(tool, gen, work):
    base, truth = generate_encoder(gen, work, "encoder")
    fmt = "binary:numchannels=4:samplerate=1e6"
    cases = [("encoder:a=0:b=1", lambda ps: [float(p) for p in ps]),
             ("encoder:a=0:b=1:ppr=16:step=22.5", lambda ps: [float(p % 16) * 22.5 for p in ps]),
             ("encoder:a=0:b=1:z=2:zero_mode=zero-once", zeroed_once)]
    positions = [c["position"] for c in truth]
    for decoder, values in cases:
        got = counts_of_tool(decode_whole_and_streamed(tool, fmt, base + ".bin", decoder, 777, decoder))
        want = [(0, values([0])[0])]
        for c, v in zip(truth, values(positions)):
            if v != want[-1][1]:
                want.append((c["sample"], v))
        if got != want:
            raise AssertionError(f"{decoder}: {len(got)} changes, {len(want)} expected; "
                                 f"{next(((g, w) for g, w in zip(got, want) if g != w), None)}")
    return 0


# --- beside sigrok-cli ---

def sigrok_lines(args):
    # sigrok-cli 0.7.2 aborts (status 134) after printing when the graycode decoder ends.
    return run(["sigrok-cli", *args], expect=None).stdout.splitlines()


def test_pwm_sigrok(tool, gen, work):
    if not shutil.which("sigrok-cli"):
        return SKIP
    for k, (period, rate) in enumerate(PWM_RATES[1:]):
        name = f"pwm-sigrok-{k}"
        base = os.path.join(work, name)
        run([gen, "pwm", base + ".bin", base + ".json", str(period), str(k + 7), str(300 * period)])
        fmt = f"binary:numchannels=1:samplerate={rate:g}"
        ours = duties_of_tool(decode(tool, fmt, base + ".bin", "pwm:rx=0"))
        theirs = []
        for line in sigrok_lines(["-I", fmt, "-i", base + ".bin", "-P", "pwm:data=0", "--protocol-decoder-samplenum",
                                  "-A", "pwm=duty-cycle"]):
            m = re.match(r"(\d+)-(\d+) pwm-1: ([\d.]+)%", line)
            if m:
                theirs.append((int(m.group(1)), float(m.group(3)) / 100))
        if len(ours) != len(theirs) or len(ours) < 100:
            raise AssertionError(f"{name}: {len(ours)} periods, sigrok-cli {len(theirs)}")
        for o, t in zip(ours, theirs):
            if abs(o[0] - t[0]) > 1 or abs(o[1] - t[1]) > 1.0 / period:
                raise AssertionError(f"{name}: period {o} differs from sigrok-cli's {t}")
    return 0


def test_encoder_sigrok(tool, gen, work):
    if not shutil.which("sigrok-cli"):
        return SKIP
    base, _ = generate_encoder(gen, work, "encoder-sigrok", 0)
    fmt = "binary:numchannels=4:samplerate=1e6"
    ours = counts_of_tool(decode(tool, fmt, base + ".bin", "encoder:a=0:b=1"))
    theirs = []
    for line in sigrok_lines(["-I", fmt, "-i", base + ".bin", "-P", "graycode:d0=0:d1=1", "--protocol-decoder-samplenum",
                              "-A", "graycode=count"]):
        m = re.match(r"(\d+)-(\d+) graycode-1: (-?\d+)", line)
        if m:
            theirs.append((int(m.group(1)), float(m.group(3))))
    # sigrok-cli ends each count at the next change, so it leaves out the last one.
    if ours[:-1] != theirs or len(ours) < 100:
        raise AssertionError(f"encoder-sigrok: {len(ours)} changes, sigrok-cli {len(theirs)}; "
                             f"{next(((o, t) for o, t in zip(ours, theirs) if o != t), None)}")
    return 0


def main():
    mode, tool, gen, work = sys.argv[1:5]
    os.makedirs(work, exist_ok=True)
    tests = {"sent": test_sent, "pwm": test_pwm, "evpilot": test_evpilot, "encoder": test_encoder,
             "pwm-sigrok": test_pwm_sigrok, "encoder-sigrok": test_encoder_sigrok}
    sys.exit(tests[mode](tool, gen, work) or 0)


if __name__ == "__main__":
    main()
