# SPDX-License-Identifier: GPL-3.0-or-later
"""Reads the disk writer's stream files of write_stream_files with readers that share no code with the writers."""
import csv
import glob
import struct
import sys
import wave

try:
    import numpy
    import scipy.io
    import scipy.io.wavfile
except ImportError as missing:
    print(f"skipped: {missing.name} is not installed (python3-numpy, python3-scipy)")
    sys.exit(77)

folder = sys.argv[1]
BLOCK, BLOCKS, RECORDS = 5, 3, 2
PER_RECORD = BLOCK * BLOCKS


def expected(source, record):
    start = 1000 * source + record * PER_RECORD
    return list(range(start, start + PER_RECORD))


def riff_chunks(name):
    """The chunks of a RIFF file, checked against the published layout."""
    with open(name, "rb") as f:
        data = f.read()
    assert data[:4] == b"RIFF" and data[8:12] == b"WAVE", name
    assert struct.unpack("<I", data[4:8])[0] == len(data) - 8, f"{name}: RIFF size"
    chunks, pos = [], 12
    while pos < len(data):
        cid, size = data[pos:pos + 4], struct.unpack("<I", data[pos + 4:pos + 8])[0]
        assert pos + 8 + size + (size & 1) <= len(data), f"{name}: {cid} passes the end"
        chunks.append((cid, size))
        pos += 8 + size + (size & 1)
    assert pos == len(data), name
    return chunks


# CSV: one file per source and record, nine header lines, then base value and sample.
for source in range(2):
    for record in range(RECORDS):
        name = f"{folder}/csv/stream_{source + 1:02d}_{record:03d}.csv"
        with open(name, encoding="utf-8-sig", newline="") as f:
            rows = list(csv.reader(f, delimiter=";"))
        assert len(rows) == 9 + PER_RECORD, f"{name}: {len(rows)} lines"
        assert [int(float(r[1])) for r in rows[9:]] == expected(source, record), name
        times = [float(r[0]) for r in rows[9:]]
        assert abs(times[1] - times[0] - 1 / 8000) < 1e-12, name

# Binary: a common file per record, the two sources interleaved as 16-bit integers.
for record in range(RECORDS):
    values = numpy.fromfile(f"{folder}/bin/stream_{record:03d}.bin", dtype="<i2")
    assert values.size == 2 * PER_RECORD
    assert list(values[0::2]) == expected(0, record) and list(values[1::2]) == expected(1, record)

# WAV: a stereo file per record; a data chunk grown by continued blocks.
for record in range(RECORDS):
    name = f"{folder}/wav/stream_{record:03d}.wav"
    ids = [c[0] for c in riff_chunks(name)]
    assert ids[:2] == [b"fmt ", b"data"], ids
    with wave.open(name) as w:
        assert w.getnchannels() == 2 and w.getsampwidth() == 2 and w.getframerate() == 8000
        assert w.getnframes() == PER_RECORD
    rate, data = scipy.io.wavfile.read(name)
    assert rate == 8000 and data.shape == (PER_RECORD, 2)
    assert list(data[:, 0]) == expected(0, record) and list(data[:, 1]) == expected(1, record)

# MAT: one file with "tpd" [2, 1], each element's "Data" [2, 15] in single precision.
names = glob.glob(f"{folder}/mat/*.mat")
assert len(names) == 1, names
tpd = scipy.io.loadmat(names[0])["tpd"]
assert tpd.shape == (RECORDS, 1), tpd.shape
for record in range(RECORDS):
    data = tpd[record, 0]["Data"]
    assert data.shape == (2, PER_RECORD) and data.dtype == numpy.float32, (data.shape, data.dtype)
    assert list(data[0]) == expected(0, record) and list(data[1]) == expected(1, record)
    assert tpd[record, 0]["SampleFrequency"][0, 0] == 8000
    assert tpd[record, 0]["PreSampleCount"].dtype == numpy.uint32
print("stream files read back")
