# SPDX-License-Identifier: GPL-3.0-or-later
"""Reads the files of write_sample_files with readers that share no code with the writers."""
import csv
import datetime
import json
import math
import struct
import sys
import warnings
import wave

try:
    import numpy
    import pandas
    import scipy.io
    import scipy.io.wavfile
except ImportError as missing:
    print(f"skipped: {missing.name} is not installed (python3-numpy, python3-pandas, python3-scipy)")
    sys.exit(77)

folder = sys.argv[1]
sine = [0.8 * math.sin(2 * math.pi * i / 100) for i in range(1000)]
ramp = [-1 + 2 * i / 1000 for i in range(1000)]


def close(values, expected, tolerance, what):
    assert len(values) == len(expected), f"{what}: {len(values)} values instead of {len(expected)}"
    worst = max(abs(v - e) for v, e in zip(values, expected))
    assert worst <= tolerance, f"{what}: off by {worst}"


with open(f"{folder}/data.csv", encoding="utf-8-sig", newline="") as f:
    rows = list(csv.reader(f, delimiter=";"))
# The common time stamp of the sources is a date and a time of day with its milliseconds.
assert datetime.datetime.strptime(rows[1][0], "%Y-%m-%d %H:%M:%S.%f") == datetime.datetime(2024, 3, 5, 12), rows[1]
rows = rows[7:]
assert rows[0][0] == "Relative time" and rows[1] == ["s", "V", "V"], rows[:2]
close([float(r[1]) for r in rows[2:]], sine, 1e-9, "csv sine")
close([float(r[0]) for r in rows[2:]], [i / 44100 for i in range(1000)], 1e-12, "csv time")

with open(f"{folder}/data.json", encoding="utf-8") as f:
    document = json.load(f)
assert len(document) == 2 and document[0]["datasize"] == 1000
close(document[1]["data"], ramp, 1e-12, "json ramp")

with wave.open(f"{folder}/data.wav") as w:
    assert (w.getnchannels(), w.getsampwidth(), w.getframerate()) == (2, 2, 44100)
with warnings.catch_warnings():
    warnings.simplefilter("ignore", scipy.io.wavfile.WavFileWarning)  # the TIME chunk is ours, checked below
    rate, samples = scipy.io.wavfile.read(f"{folder}/data.wav")
assert rate == 44100
close([s / 32768 for s in samples[:, 0]], sine, 1 / 32768 + 1e-9, "wav sine")
with open(f"{folder}/data.wav", "rb") as f:
    riff = f.read()
assert riff[:4] == b"RIFF" and struct.unpack("<I", riff[4:8])[0] == len(riff) - 8
chunks, at = {}, 12
while at < len(riff):
    cid, size = riff[at:at + 4], struct.unpack("<I", riff[at + 4:at + 8])[0]
    chunks[cid] = riff[at + 8:at + 8 + size]
    at += 8 + size + (size & 1)
assert at == len(riff) and set(chunks) == {b"fmt ", b"data", b"TIME"}, chunks.keys()
assert struct.unpack("<d", chunks[b"TIME"])[0] == 45356.5

mat = scipy.io.loadmat(f"{folder}/data.mat", squeeze_me=True, struct_as_record=False)
close(list(mat["src1"].Data), sine, 1e-6, "mat src1")
assert mat["src1"].Unit == "V" and mat["src1"].SampleFrequency == 44100
assert mat["msrc1"].Data.shape == (1000, 2)
close(list(mat["msrc1"].Data[:, 1]), ramp, 1e-6, "mat msrc1")
srcs = mat["amsrc1"].Srcs
assert len(srcs) == 2 and srcs[0]._fieldnames == srcs[1]._fieldnames, [s._fieldnames for s in srcs]
close(list(srcs[1].Data), [1, 2, 3], 1e-12, "mat amsrc1 spectrum")

values = numpy.fromfile(f"{folder}/data.bin", dtype="<i2").reshape(-1, 2)
close([v / 32768 for v in values[:, 1]], ramp, 1 / 32768 + 1e-9, "bin ramp")
# Spaces between the columns: every header cell with a space is quoted, so the columns stay in place.
table = pandas.read_csv(f"{folder}/space.csv", sep=" ", skiprows=7, header=[0, 1], encoding="utf-8-sig")
assert [c[0] for c in table.columns] == ["Sample number", "Relative time", "Sine1", "Ramp2"], table.columns
assert [c[1] for c in table.columns] == [" ", "s", "V", "V"], table.columns
assert list(table.iloc[:, 0]) == list(range(1000))
close(list(table.iloc[:, 2]), sine, 1e-9, "space csv sine")
close(list(table.iloc[:, 3]), ramp, 1e-9, "space csv ramp")

# The demo records: codes of every resolution over the longest record, in 8 or 16 bits.
for bits in (8, 10, 12, 14, 16):
    type_bits = 16 if bits > 8 else 8
    codes = (numpy.arange(1000000, dtype=numpy.uint64) * 2654435761) % (1 << bits)
    stored = codes << (type_bits - bits)
    values = -1 + stored * 2.0 / (1 << type_bits)
    name = f"{folder}/demo{bits}"

    frame = pandas.read_csv(f"{name}.csv", sep=";", skiprows=7, header=[0, 1], encoding="utf-8-sig")
    assert frame.shape == (1000000, 2), frame.shape
    assert numpy.allclose(frame.iloc[:, 0], numpy.arange(1000000) / 1e6, rtol=0, atol=1e-12), f"{bits} csv time"
    assert numpy.abs(frame.iloc[:, 1].to_numpy() - values).max() <= 1e-9, f"{bits} csv values"

    with open(f"{name}.json", encoding="utf-8") as f:
        record = json.load(f)[0]
    assert record["datasize"] == 1000000 and record["samplefrequency"] == 1e6
    assert numpy.abs(numpy.array(record["data"]) - values).max() <= 1e-13, f"{bits} json values"

    rate, samples = scipy.io.wavfile.read(f"{name}.wav")
    with open(f"{name}.wav", "rb") as f:
        header = f.read(44)
    assert header[12:16] == b"fmt " and header[36:40] == b"data", header
    assert rate == 96000 and samples.shape == (1000000,), (rate, samples.shape)
    wav_codes = samples.astype(numpy.int64) + (32768 if type_bits == 16 else 0)
    assert (wav_codes == stored.astype(numpy.int64)).all(), f"{bits} wav codes"

    mat = scipy.io.loadmat(f"{name}.mat", squeeze_me=True, struct_as_record=False)
    assert numpy.abs(numpy.asarray(mat["src1"].Data, dtype=float) - values).max() <= 1e-6, f"{bits} mat values"

    raw = numpy.fromfile(f"{name}.bin", dtype="<u2")
    assert (raw.astype(numpy.uint64) == stored << (16 - type_bits)).all(), f"{bits} bin codes"
print("all files read back")
