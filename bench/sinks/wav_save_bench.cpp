// SPDX-License-Identifier: GPL-3.0-or-later
// A WAV save of 2 x 10^7 Float64 samples as 16-bit PCM through the WAV data file.

#include "sinks/datafiles/wav_file_format.h"
#include "signals/tests/buffer_source.h"
#include "wav_tone.h"

#include <benchmark/benchmark.h>

#include <QTemporaryDir>

#include <cmath>

namespace {

// Two tones one radian apart are built before the timed loop, then saved together to the same path
// on each pass, so the measured time leaves out their synthesis.
std::vector<double> Tone(double phase) {
  std::vector<double> v(static_cast<size_t>(kToneFrames));
  // Peaks of 1.1 overshoot the -1..1 range given to the sources, so the save also meets
  // out-of-range samples.
  for (int64_t i = 0; i < kToneFrames; ++i) v[size_t(i)] = 1.1 * std::sin(double(i) * 0.01 + phase);
  return v;
}

void BM_WAVSave(benchmark::State& state) {
  QTemporaryDir dir;
  const auto a = BufferSource<double>(Tone(0), dtFloat64, -1, 1, 44100);
  const auto b = BufferSource<double>(Tone(1), dtFloat64, -1, 1, 44100);
  a->SetResolution(16);
  b->SetResolution(16);
  TWAVFileFormat format;
  for (auto _ : state) format.SaveObjectData(ListOf(a, b), dir.filePath(QStringLiteral("tone.wav")), nullptr);
  state.SetItemsProcessed(state.iterations() * kToneFrames * 2);
}
BENCHMARK(BM_WAVSave)->Unit(benchmark::kMillisecond);

}  // namespace
