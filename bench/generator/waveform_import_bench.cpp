// SPDX-License-Identifier: GPL-3.0-or-later
// Taking a waveform into a generator, from files on disk: a 4 194 304-sample "AWG " container
// next to decoding its 16-bit codes alone, and one minute of 48 kHz stereo WAVE next to
// libsndfile reading the same file into floats.

#include "generator/tests/test_valid_generator.h"

#include "core/iff/iff_stream.h"
#include "core/routines/raw_data_types.h"
#include "core/routines/sample_conversion.h"
#include "core/routines/stream_types.h"

#include <benchmark/benchmark.h>
#include <sndfile.h>

#include <QFile>
#include <QTemporaryDir>
#include <QtEndian>

#include <cmath>
#include <vector>

namespace {

constexpr uint32_t kAWGSamples = 4194304;
constexpr int64_t kWaveFrames = 48000 * 60;

// The writer of the container and the generator that loads it are both made here, so they agree in
// model string and signal type.
ComPtr<TWaveformTestFG> ArbitraryQV5() {
  ComPtr<TWaveformTestFG> generator(NewObject<TWaveformTestFG>(QStringLiteral("QV5")));
  generator->CurrentSettings()->SetSignalType(gstArbitrary);
  return generator;
}

// The saved container of a generator holding kAWGSamples samples of a sine.
QString WriteAWGFile(const QTemporaryDir& dir) {
  const auto generator = ArbitraryQV5();
  // The size is set before the buffer is locked, and the loop below fills as many samples as
  // LockData reports.
  generator->CurrentSettings()->SetDataSizeArbitrary(kAWGSamples);
  uint32_t count = 0;
  float* samples = generator->LockData(count);
  for (uint32_t i = 0; i < count; ++i) samples[i] = float(std::sin(i * 0.001));
  generator->UnlockData(true);
  const QString path = dir.filePath(QStringLiteral("generator.awg"));
  TFileStream file(path, TFileStream::Mode::Create);
  // Declared after the file it writes through, so it is released first; both are gone before the
  // caller opens the path.
  const ComPtr<TIFFStream> iff(NewObject<TIFFStream>(&file, false, false));
  PChunkItem chunk = iff->Root();
  bool parent = true;
  generator->SaveToIFFStream(iff.get(), chunk, parent, 0);
  return path;
}

QString WriteWaveFile(const QTemporaryDir& dir) {
  const QString path = dir.filePath(QStringLiteral("minute.wav"));
  SF_INFO info{};
  info.samplerate = 48000;
  info.channels = 2;
  info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
  SNDFILE* file = sf_open(path.toLocal8Bit().constData(), SFM_WRITE, &info);
  // Frames are interleaved, left at 2i and right at 2i + 1, so 2,880,000 frames take 5,760,000
  // values. The peaks of 20000 and 10000 stay within 16 bits, and the channels differ in amplitude
  // and frequency.
  std::vector<short> frames(size_t(kWaveFrames) * 2);
  for (int64_t i = 0; i < kWaveFrames; ++i) {
    frames[size_t(2 * i)] = short(20000 * std::sin(i * 0.01));
    frames[size_t(2 * i + 1)] = short(10000 * std::sin(i * 0.02));
  }
  sf_writef_short(file, frames.data(), kWaveFrames);
  sf_close(file);
  return path;
}

// Opens and parses the file anew in each iteration but keeps one generator, so its construction is
// not timed. The size check after the loop sees the result of the last load.
void LoadFile(benchmark::State& state, const QString& path, uint32_t expectedSize) {
  const auto generator = ArbitraryQV5();
  for (auto _ : state) {
    TFileStream file(path, TFileStream::Mode::Read);
    const ComPtr<TIFFStream> iff(NewObject<TIFFStream>(&file, false, false));
    generator->LoadFromIFFStream(iff.get(), iff->GetChunk(iff->Root(), 0), 0);
    benchmark::DoNotOptimize(generator->samples.data());
  }
  if (generator->CurrentSettings()->GetDataSizeArbitrary() != expectedSize) state.SkipWithError("wrong data size");
  state.SetItemsProcessed(state.iterations() * expectedSize);
}

void BM_GeneratorLoadsAWGContainer(benchmark::State& state) {
  // Must outlive the load, since its destructor deletes the directory with the file in it. The
  // file is written while the arguments are evaluated, before the timing starts.
  QTemporaryDir dir;
  LoadFile(state, WriteAWGFile(dir), kAWGSamples);
}
BENCHMARK(BM_GeneratorLoadsAWGContainer)->Unit(benchmark::kMillisecond);

// Peer: reading the same file's bytes and decoding the codes, with nothing else.
void BM_ReadAndDecodeCodes(benchmark::State& state) {
  QTemporaryDir dir;
  const QString path = WriteAWGFile(dir);
  std::vector<float> samples(kAWGSamples);
  for (auto _ : state) {
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    const QByteArray bytes = file.readAll();
    // The codes begin after the chunk's four-byte name and four-byte length: with the name at byte
    // 100 they start at 108.
    const int64_t codes = bytes.indexOf("DATA") + 8;
    ConvertSamples(bytes.constData() + codes, samples.data(), dtUInt16, dtFloat32, kAWGSamples, -1, 1);
    benchmark::DoNotOptimize(samples.data());
  }
  state.SetItemsProcessed(state.iterations() * kAWGSamples);
}
BENCHMARK(BM_ReadAndDecodeCodes)->Unit(benchmark::kMillisecond);

void BM_GeneratorLoadsStereoWave(benchmark::State& state) {
  QTemporaryDir dir;
  // The expected size counts frames, not values: 2,880,000 for the minute, though the file holds
  // twice as many samples.
  LoadFile(state, WriteWaveFile(dir), uint32_t(kWaveFrames));
}
BENCHMARK(BM_GeneratorLoadsStereoWave)->Unit(benchmark::kMillisecond);

// Peer: libsndfile reads the same file into floats and keeps the left channel, normalised.
void BM_SndfileReadsStereoWave(benchmark::State& state) {
  QTemporaryDir dir;
  const QByteArray path = WriteWaveFile(dir).toLocal8Bit();
  // Both buffers are allocated once outside the loop, so the peer's time covers opening, reading,
  // picking the channel and normalising.
  std::vector<float> frames(size_t(kWaveFrames) * 2);
  std::vector<float> leftChannel(static_cast<size_t>(kWaveFrames));
  for (auto _ : state) {
    // libsndfile expects a zeroed format field when it opens such a file for reading, and fills
    // the structure in itself.
    SF_INFO info{};
    SNDFILE* file = sf_open(path.constData(), SFM_READ, &info);
    // Counts frames, so it fills both channels of the buffer. 16-bit values are scaled to the
    // range of -1 to 1 by default: the left peak of 20000 arrives as about 0.61 and is normalised
    // below.
    sf_readf_float(file, frames.data(), kWaveFrames);
    sf_close(file);
    for (int64_t i = 0; i < kWaveFrames; ++i) leftChannel[size_t(i)] = frames[size_t(2 * i)];
    NormalizeToPeak(leftChannel.data(), leftChannel.data(), kWaveFrames, 14);
    benchmark::DoNotOptimize(leftChannel.data());
  }
  // Counts frames as LoadFile does, which keeps the two items-per-second figures comparable.
  state.SetItemsProcessed(state.iterations() * kWaveFrames);
}
BENCHMARK(BM_SndfileReadsStereoWave)->Unit(benchmark::kMillisecond);

}  // namespace
