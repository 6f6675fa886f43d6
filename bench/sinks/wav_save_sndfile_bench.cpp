// SPDX-License-Identifier: GPL-3.0-or-later
// Peer of the WAV save: libsndfile's sf_writef_double with clipping, same samples and format.

#include <benchmark/benchmark.h>
#include <sndfile.h>

#include <QTemporaryDir>

#include <cmath>
#include <vector>

#include "wav_tone.h"

namespace {

// Both tones are interleaved once up front; each timed pass then opens, writes and closes the same
// path through libsndfile.
void BM_SndfileWritefDouble(benchmark::State& state) {
  QTemporaryDir dir;
  std::vector<double> interleaved(static_cast<size_t>(kToneFrames) * 2);
  for (sf_count_t i = 0; i < kToneFrames; ++i) {
    // Frame i takes slots 2i and 2i + 1, so frame 3 fills 6 and 7.
    interleaved[size_t(2 * i)] = 1.1 * std::sin(double(i) * 0.01);
    interleaved[size_t(2 * i + 1)] = 1.1 * std::sin(double(i) * 0.01 + 1);
  }
  const QByteArray name = dir.filePath(QStringLiteral("tone.wav")).toLocal8Bit();
  for (auto _ : state) {
    SF_INFO info{};
    info.samplerate = 44100;
    info.channels = 2;
    info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
    SNDFILE* file = sf_open(name.constData(), SFM_WRITE, &info);
    // Without clipping, libsndfile's integer conversion can wrap values beyond full scale, such as
    // the 1.1 peaks.
    sf_command(file, SFC_SET_CLIPPING, nullptr, SF_TRUE);
    // The count is in frames, so each call reads twice as many doubles.
    sf_writef_double(file, interleaved.data(), kToneFrames);
    sf_close(file);
  }
  state.SetItemsProcessed(state.iterations() * kToneFrames * 2);
}
BENCHMARK(BM_SndfileWritefDouble)->Unit(benchmark::kMillisecond);

}  // namespace
