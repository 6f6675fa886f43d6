# SPDX-License-Identifier: GPL-3.0-or-later
"""The generator's files against readers that share no code with it.

"write DIR": WAVE inputs made by SciPy (and by hand where SciPy cannot make them).
"check DIR": the saved "AWG " container walked with struct, and the waveforms the generator took
from the WAVE inputs compared with NumPy's reading of them.
"""
import struct
import sys

try:
    import numpy
    import scipy.io.wavfile
except ImportError as missing:
    print(f"skipped: {missing.name} is not installed (python3-numpy, python3-scipy)")
    sys.exit(77)

RESOLUTION = 14  # bits of the QV5's arbitrary waveform
FRAMES = 2400
rng = numpy.random.default_rng(7)
t = numpy.arange(FRAMES) / 48000.0
left = 0.6 * numpy.sin(2 * numpy.pi * 440 * t) + 0.05 * rng.standard_normal(FRAMES)
right = 0.3 * numpy.cos(2 * numpy.pi * 1000 * t)


def channels(count, frames=FRAMES):
    columns = [left[:frames], right[:frames]] + [0.1 * numpy.ones(frames) * k for k in range(2, count)]
    return numpy.stack(columns[:count], axis=1)


# name: (samples as SciPy writes them, frames)
def inputs():
    stereo = channels(2)
    yield "u8_mono", numpy.clip(left * 127 + 128, 0, 255).astype(numpy.uint8)
    yield "i16_stereo", (stereo * 32767).astype(numpy.int16)
    yield "i32_stereo", (stereo * 2147483647).astype(numpy.int32)
    yield "f32_mono", left.astype(numpy.float32)
    yield "f64_stereo", stereo.astype(numpy.float64)
    yield "i16_16ch", (channels(16) * 32767).astype(numpy.int16)
    yield "i16_odd_length", (channels(2, 2401) * 32767).astype(numpy.int16)


def hand_made(tag, count, bits, frames):
    block = count * bits // 8
    fmt = struct.pack("<HHIIHH", tag, count, 48000, 48000 * block, block, bits)
    data = bytes(frames * block)
    body = b"WAVE" + b"fmt " + struct.pack("<I", len(fmt)) + fmt + b"data" + struct.pack("<I", len(data)) + data
    return b"RIFF" + struct.pack("<I", len(body)) + body


def write(folder):
    for name, samples in inputs():
        scipy.io.wavfile.write(f"{folder}/{name}.wav", 48000, samples)
    with open(f"{folder}/pcm24.wav", "wb") as f:
        f.write(hand_made(1, 1, 24, 100))
    with open(f"{folder}/i16_17ch.wav", "wb") as f:
        f.write(hand_made(1, 17, 16, 100))


def as_unit_range(samples):
    if samples.dtype == numpy.uint8:
        return (samples.astype(numpy.float64) - 128) / 128
    if samples.dtype == numpy.int16:
        return samples / 32768.0
    if samples.dtype == numpy.int32:
        return samples / 2147483648.0
    return samples.astype(numpy.float64)


def allowed_size(frames):
    # The QV5 rules: sizes above 1024 are multiples of four.
    return frames if frames <= 1024 else frames & ~3


def walk(data):
    """The children of a RIFF container: (id, payload) in order."""
    assert data[:4] == b"RIFF", data[:4]
    size = struct.unpack_from("<I", data, 4)[0]
    form, pos, end, children = data[8:12], 12, 8 + size, []
    while pos + 8 <= end:
        cid, csize = data[pos:pos + 4], struct.unpack_from("<I", data, pos + 4)[0]
        children.append((cid, data[pos + 8:pos + 8 + csize]))
        pos += 8 + csize + (csize & 1)
    return form, children


def check_saved(folder):
    with open(f"{folder}/generator.awg", "rb") as f:
        form, children = walk(f.read())
    assert form == b"AWG ", form
    ids = [cid for cid, _ in children]
    order = [b"NUM ", b"NAME", b"CLID", b"DVID", b"FGCU", b"FMT ", b"DATA"]
    positions = [ids.index(cid) for cid in order]
    assert positions == sorted(positions), f"children out of order: {ids}"
    chunk = dict(children)
    product = int(open(f"{folder}/generator.id").read())
    assert struct.unpack("<II", chunk[b"DVID"]) == (product, 2), chunk[b"DVID"]
    fmt = chunk[b"FMT "]
    assert len(fmt) == 40 and struct.unpack_from("<H", fmt, 4)[0] == 0x2012, fmt.hex()
    assert not any(fmt[:4]) and not any(fmt[6:]), "only the element type is set"
    codes = numpy.frombuffer(chunk[b"DATA"], dtype="<u2")
    waveform = numpy.fromfile(f"{folder}/generator.f32", dtype="<f4")
    assert len(codes) == len(waveform), (len(codes), len(waveform))
    decoded = -1 + codes.astype(numpy.float64) * 2 / 65536
    worst = numpy.max(numpy.abs(decoded - waveform))
    assert worst <= 2 / 65536, f"DATA off by {worst}"
    assert waveform[0] == 1.0, "saving changed the waveform"


def check_loaded(folder, peak):
    for name, samples in inputs():
        loaded = numpy.fromfile(f"{folder}/{name}.loaded", dtype="<f4")
        size, signal_type = map(int, open(f"{folder}/{name}.size").read().split())
        frames = samples.shape[0]
        assert size == allowed_size(frames), f"{name}: data size {size} for {frames} frames"
        assert signal_type == 5, f"{name}: signal type {signal_type}, not arbitrary"
        assert len(loaded) == size, (name, len(loaded))
        if size != frames:
            continue  # resampled to the allowed size
        first = as_unit_range(samples if samples.ndim == 1 else samples[:, 0])
        expected = first / numpy.max(numpy.abs(first)) * peak
        worst = numpy.max(numpy.abs(loaded - expected))
        assert worst <= 1e-6, f"{name}: off by {worst}"
    for name, message in [("pcm24", "Unsupported WAVE format: 24 bits, 1 channels."),
                          ("i16_17ch", "Unsupported WAVE format: 16 bits, 17 channels.")]:
        assert open(f"{folder}/{name}.error").read() == message, name


if __name__ == "__main__":
    mode, folder = sys.argv[1], sys.argv[2]
    if mode == "write":
        write(folder)
    else:
        check_saved(folder)
        check_loaded(folder, 1 - 2.0 ** -RESOLUTION)
        # The data-fed generator takes the waveform as a data set, normalised to peak 1.
        check_saved(f"{folder}/kxdata")
        check_loaded(f"{folder}/kxdata", 1.0)
        print("generator files: all checks passed")
