// SPDX-License-Identifier: GPL-3.0-or-later
// The triangle, square and noise signals, computed chunk by chunk and stored in sample order.
#include "objectmodel/values/math_errors.h"
#include "siggen/signal_call.h"
#include "siggen/signal_random.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace {

bool HasNoise(double noiseAmplitude) { return noiseAmplitude != 0; }  // NaN counts as noise

// An infinite amplitude makes the first sample infinity minus infinity or zero times infinity,
// which float rows would otherwise store as NaN.
void RejectInfiniteAmplitude(const TSignalKernelArgs& a) {
  if (a.ACount > 0 && std::isinf(a.AAmplitude)) throw EInvalidOp();
}

// The band of a wave with amplitude and noise around offset, as the fit tests form it.
struct TBand {
  double bottom, top;
};
TBand BandOf(double offset, double amplitude, double noise) {
  return {(offset - std::fabs(amplitude)) - std::fabs(noise), (offset + std::fabs(amplitude)) + std::fabs(noise)};
}

// Runs the sample loop of a periodic wave: value(p) gives a sample from its fraction, and the
// noise, one draw per sample, is added after it.
template <class TValue>
void RunPeriodic(TSignalCall& call, bool clamped, bool noisy, TValue value) {
  const auto& a = call.args;
  TPhaseWalker walker(a.AInput, call.read, a.AModulation, a.AFrequency, a.APhase);
  std::optional<TSignalRandomDraws> draws;
  if (noisy) draws.emplace();
  double chunk[kSignalChunk];
  for (int64_t first = 0; first < a.ACount; first += kSignalChunk) {
    const int32_t n = int32_t(std::min<int64_t>(kSignalChunk, a.ACount - first));
    walker.Next(first, n, chunk);
    for (int32_t i = 0; i < n; ++i)
      chunk[i] = noisy ? value(chunk[i]) + draws->Next() * a.ANoiseAmplitude : value(chunk[i]);
    call.Store(first, chunk, n, clamped);
  }
  walker.Finish(a.ACount);
}

}  // namespace

void GenerateTriangle(TSignalCall& call) {
  auto& a = call.args;
  RejectInfiniteAmplitude(a);
  const double shift = a.ASymmetry * 0.5;
  *a.APhase = *a.APhase + shift;
  const double low = a.AOffset - a.AAmplitude;
  const double high = a.AOffset + a.AAmplitude;
  const double rising = a.ASymmetry > 0 ? (a.AAmplitude * 2) / a.ASymmetry : 0;
  const double falling = 1 > a.ASymmetry ? (a.AAmplitude * 2) / (1 - a.ASymmetry) : 0;
  const double fallingStart = high + a.ASymmetry * falling;
  const bool noisy = HasNoise(a.ANoiseAmplitude);
  const TBand band = BandOf(a.AOffset, a.AAmplitude, noisy ? a.ANoiseAmplitude : 0);
  const double symmetry = a.ASymmetry;
  RunPeriodic(call, !call.Fits(band.bottom, band.top), noisy,
              [&](double p) { return symmetry > p ? low + p * rising : fallingStart - p * falling; });
  *a.APhase = *a.APhase - shift;
}

void GenerateSquare(TSignalCall& call) {
  const auto& a = call.args;
  const double symmetry = a.ASymmetry;
  if (!HasNoise(a.ANoiseAmplitude)) {
    const double low = call.PrepareLevel(a.AOffset - a.AAmplitude);
    const double high = call.PrepareLevel(a.AOffset + a.AAmplitude);
    RunPeriodic(call, false, false, [&](double p) { return symmetry > p ? high : low; });
    return;
  }
  const double low = a.AOffset - a.AAmplitude;
  const double high = a.AOffset + a.AAmplitude;
  // Integer rows always limit; float rows only when the band leaves the set range.
  bool clamped = true;
  if (call.column.isFloat) {
    const TBand band = BandOf(a.AOffset, a.AAmplitude, a.ANoiseAmplitude);
    clamped = !call.Fits(band.bottom, band.top);
  }
  RunPeriodic(call, clamped, true, [&](double p) { return symmetry > p ? high : low; });
}

void GenerateNoise(TSignalCall& call) {
  const auto& a = call.args;
  RejectInfiniteAmplitude(a);
  const double base = a.AOffset - a.AAmplitude;
  const double span = a.AAmplitude * 2;
  const TBand band = BandOf(base, span, a.ANoiseAmplitude);
  const bool clamped = !call.Fits(band.bottom, band.top);
  TSignalRandomDraws draws;
  double chunk[kSignalChunk];
  for (int64_t first = 0; first < a.ACount; first += kSignalChunk) {
    const int32_t n = int32_t(std::min<int64_t>(kSignalChunk, a.ACount - first));
    for (int32_t i = 0; i < n; ++i) chunk[i] = base + draws.Next() * span;
    call.Store(first, chunk, n, clamped);
  }
}
