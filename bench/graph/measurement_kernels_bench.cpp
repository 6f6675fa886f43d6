// SPDX-License-Identifier: GPL-3.0-or-later
// The passes of the standard measurements over 10^7 float64 samples, each beside its peer on
// the same data: Eigen's reductions for the extremes, RMS and mean, and variance, and a plain
// loop counting mid-level crossings for the level-crossing walk. Counters are ns per sample.
#include "graph/values/measurement_kernels.h"

#include <benchmark/benchmark.h>

#include <Eigen/Core>

#include <cmath>
#include <vector>

namespace {

constexpr int64_t kSamples = 10'000'000;

// A noisy sine of 1000 periods: crossings everywhere, as an instrument delivers them.
const std::vector<double>& Samples() {
  // Built on the first call and const afterwards, so all benchmarks read the same values and the
  // pointers taken from it stay valid.
  static const std::vector<double> samples = [] {
    std::vector<double> v(kSamples);
    uint64_t state = 88172645463325252ull;
    for (int64_t i = 0; i < kSamples; ++i) {
      // A xorshift step. The seed must not be zero, because zero would map to itself forever.
      state ^= state << 13, state ^= state >> 7, state ^= state << 17;
      // The top 53 bits divided by 2^53 give 0 up to just below 1, so noise is centred on zero and
      // adds at most 0.005 either way. Near a zero crossing the sine moves only about 0.0006 per
      // sample, so the sign can flip several times there.
      const double noise = double(state >> 11) / double(1ull << 53) - 0.5;
      v[size_t(i)] = std::sin(6.283185307179586 * double(i) / 10000) + 0.01 * noise;
    }
    return v;
  }();
  return samples;
}

// A view on the static vector; nothing is copied.
Eigen::Map<const Eigen::VectorXd> Mapped() { return {Samples().data(), Eigen::Index(kSamples)}; }

void NsPerSample(benchmark::State& state) {
  // kIsRate divides the sample total by the elapsed seconds and kInvert turns that into seconds
  // per sample. A 10 ms pass over 10^7 samples gives 1e-9, printed with the n prefix.
  state.counters["ns/sample"] = benchmark::Counter(double(state.iterations()) * kSamples,
                                                   benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void Extremes(benchmark::State& state) {
  for (auto _ : state) {
    // Fresh partials in each iteration, so no pass starts from the results of the one before.
    TMeasurementPartials p;
    MeasureExtremes(Samples().data(), 0, kSamples - 1, p);
    benchmark::DoNotOptimize(p);
  }
  NsPerSample(state);
}

void EigenMinMax(benchmark::State& state) {
  for (auto _ : state) {
    // Two reductions, so the data is traversed twice per iteration.
    const double lo = Mapped().minCoeff(), hi = Mapped().maxCoeff();
    benchmark::DoNotOptimize(lo);
    benchmark::DoNotOptimize(hi);
  }
  NsPerSample(state);
}

void RmsAndMean(benchmark::State& state) {
  for (auto _ : state) {
    TMeasurementPartials p;
    MeasureRmsMean(Samples().data(), 0, kSamples - 1, true, true, p);
    benchmark::DoNotOptimize(p);
  }
  NsPerSample(state);
}

void EigenMeanAndSquaredNorm(benchmark::State& state) {
  for (auto _ : state) {
    const double mean = Mapped().mean(), rms = std::sqrt(Mapped().squaredNorm() / double(kSamples));
    benchmark::DoNotOptimize(mean);
    benchmark::DoNotOptimize(rms);
  }
  NsPerSample(state);
}

void Variance(benchmark::State& state) {
  TMeasurementPartials p;
  // Runs once before the loop to prepare p, so only the variance pass is timed. EigenVariance
  // likewise takes its mean beforehand.
  MeasureRmsMean(Samples().data(), 0, kSamples - 1, false, true, p);
  for (auto _ : state) {
    MeasureVariance(Samples().data(), 0, kSamples - 1, p);
    benchmark::DoNotOptimize(p);
  }
  NsPerSample(state);
}

void EigenVariance(benchmark::State& state) {
  const double mean = Mapped().mean();
  for (auto _ : state) {
    // Eigen evaluates this expression lazily, element by element, without a temporary vector. The
    // divisor n - 1 makes it the sample variance, near 0.5 for this sine.
    const double variance = (Mapped().array() - mean).matrix().squaredNorm() / double(kSamples - 1);
    benchmark::DoNotOptimize(variance);
  }
  NsPerSample(state);
}

void LevelCrossingWalk(benchmark::State& state) {
  TMeasurementPartials extremes;
  MeasureExtremes(Samples().data(), 0, kSamples - 1, extremes);
  for (auto _ : state) {
    // The walk starts from a copy of the extremes found before the loop, so their cost is not
    // timed and each iteration begins from the same state.
    TMeasurementPartials p = extremes;
    MeasureLevelCrossings(Samples().data(), 0, kSamples - 1, 1e6, p);
    benchmark::DoNotOptimize(p);
  }
  NsPerSample(state);
}

// The level is fixed at 0, the middle of the sine, and both directions count. A sample of exactly
// 0 counts as below: 1, 0, -1, 2 gives two crossings. There is no hysteresis, so each flip caused
// by noise is counted too.
void PlainMidCrossingCount(benchmark::State& state) {
  const double* v = Samples().data();
  for (auto _ : state) {
    int64_t crossings = 0;
    bool above = v[0] > 0;
    for (int64_t i = 1; i < kSamples; ++i) {
      const bool now = v[i] > 0;
      crossings += now != above;
      above = now;
    }
    benchmark::DoNotOptimize(crossings);
  }
  NsPerSample(state);
}

// The unit affects only the time columns; the ns/sample counter does not depend on it.
BENCHMARK(Extremes)->Unit(benchmark::kMillisecond);
BENCHMARK(EigenMinMax)->Unit(benchmark::kMillisecond);
BENCHMARK(RmsAndMean)->Unit(benchmark::kMillisecond);
BENCHMARK(EigenMeanAndSquaredNorm)->Unit(benchmark::kMillisecond);
BENCHMARK(Variance)->Unit(benchmark::kMillisecond);
BENCHMARK(EigenVariance)->Unit(benchmark::kMillisecond);
BENCHMARK(LevelCrossingWalk)->Unit(benchmark::kMillisecond);
BENCHMARK(PlainMidCrossingCount)->Unit(benchmark::kMillisecond);

}  // namespace
