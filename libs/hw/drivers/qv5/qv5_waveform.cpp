/*
 * Computes one period of generator output as 16-bit codes. buildQV5Waveform picks a filler by
 * signal type, the filler writes the whole table, and the result is then rotated by the phase
 * unless the signal is DC or noise. Sine and triangle move their starting point for very short
 * tables. Square and pulse also record in the caller's QV5WaveShape what the table was built with,
 * and the other signals leave that record as it was passed in.
 */
#include "drivers/qv5/qv5_waveform.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>
#include <stdexcept>

#include "devicemodel/raw_samples.h"
#include "hardware/verifiers/capabilities.h"
#include "libkorvex-m.h"

namespace korvex::hw {

namespace {

constexpr uint16_t kPositiveFullScale = 0xFFFF;
constexpr uint16_t kNegativeFullScale = 0x0001;
constexpr uint16_t kZero = 0x8000;
constexpr double kPi = std::numbers::pi;
constexpr uint64_t kShortTable = 7;
constexpr double kOvershootHigh = 0.05;
constexpr double kOvershootLow = 0.045;
constexpr double kEdgeReductionBelow = 40e-9;
// A full ramp lasts 1.25 edge times, so the set edge time covers 80 % of the swing.
constexpr double kEdgeSamplesPerTime = 1.25;

double frac(double x) { return x - std::trunc(x); }

// Truncates after clamping, so callers that want rounding do it first.
uint16_t code(double value) { return static_cast<uint16_t>(std::clamp<double>(value, 0, 65535)); }

// Maps -1 to 1, 0 to 32768 and +1 to 65535, which keeps both half waves equally high and leaves
// code 0 unused.
uint16_t levelCode(double value) { return code(static_cast<double>(std::lround(value * 32767)) + 32768.0); }

bool isSymmetric(double g) { return std::abs(g - 0.5) < 1e-12; }

// Long tables start at the rising zero crossing, short ones a quarter period
// later at the peak, so that few samples still reach it.
void fillSine(std::vector<uint16_t>& samples, double g) {
  const auto n = static_cast<double>(samples.size());
  const bool shortTable = samples.size() <= kShortTable;
  // With 4 samples the cosine gives 65535, 32768, 1, 32768.
  if (isSymmetric(g)) {
    for (size_t i = 0; i < samples.size(); ++i) {
      const double angle = 2 * kPi * static_cast<double>(i) / n;
      samples[i] = levelCode(shortTable ? std::cos(angle) : std::sin(angle));
    }
    return;
  }
  // The period is a half cosine falling over the share l, then one rising over g. At g of 0 or 1
  // one part vanishes and its factor is set to 0 to avoid dividing by zero.
  const double l = 1 - g;
  const double kL = std::abs(l) < 1e-12 ? 0 : kPi / l;
  const double kG = std::abs(g) < 1e-12 ? 0 : kPi / g;
  // The middle of the rising part is the zero crossing: for g = 0.2 the start is 0.9, the angle
  // 1.5 pi and the code 32768.
  const double start = shortTable ? 0 : 1 - g / 2;
  for (size_t i = 0; i < samples.size(); ++i) {
    const double r = frac(start + static_cast<double>(i) / n);
    samples[i] = levelCode(std::cos(r < l ? r * kL : kPi - l * kG + r * kG));
  }
}

void fillTriangle(std::vector<uint16_t>& samples, double g) {
  const auto n = static_cast<double>(samples.size());
  // At g = 1 every r falls in the rising branch, so h is unused and 0 merely avoids the division.
  const double h = g < 1 ? 65534 / (1 - g) : 0;
  const double start = g / 2 + (samples.size() <= kShortTable ? 0.25 : 0);
  for (size_t i = 0; i < samples.size(); ++i) {
    const double r = frac(start + static_cast<double>(i) / n);
    samples[i] = code(static_cast<double>(std::lround(r < g ? r * 65534 / g + 1 : g * h + 65535 - r * h)));
  }
}

void fillSquare(std::vector<uint16_t>& samples, double g, bool overshoot, QV5WaveShape& shape) {
  const size_t n = samples.size();
  const auto high = static_cast<size_t>(
      std::clamp<long long>(std::llround(static_cast<double>(n) * g), 0, static_cast<long long>(n)));
  shape.overshootHigh = overshoot ? kOvershootHigh : 0;
  shape.overshootLow = overshoot ? kOvershootLow : 0;
  if (!overshoot) {
    std::fill(samples.begin(), samples.end(), kNegativeFullScale);
    std::fill_n(samples.begin(), high, kPositiveFullScale);
    return;
  }
  // The plateaus are pulled in by the larger overshoot so the peaks still fit 16 bits: a = 3277
  // and b = 2949 give plateaus 62258 and 3278, a high peak of 65535 and a low one of 329.
  const long a = std::lround(kOvershootHigh * 65534);
  const long b = std::lround(kOvershootLow * 65534);
  const long v = std::max(a, b);
  std::fill(samples.begin(), samples.end(), static_cast<uint16_t>(v + 1));
  std::fill_n(samples.begin(), high, static_cast<uint16_t>(65535 - v));
  // Each edge overshoots by its own amount.
  if (high > 0 && high < n) {
    samples[0] = static_cast<uint16_t>(65535 - v + a);
    samples[high] = static_cast<uint16_t>(v + 1 - b);
  }
}

// Below 40 ns the edge shrinks by a growing part of edgeTimeMin: 20 ns with a minimum of 4 ns
// becomes 18 ns. The result can be zero or negative, and fillPulse then writes no ramp.
double reducedEdge(double t, double edgeTimeMin) {
  return t < kEdgeReductionBelow ? t - (1 - t / kEdgeReductionBelow) * edgeTimeMin : t;
}

// The ramps are written only inside the table: long edges or a short top
// would otherwise reach before its start or past its end.
void fillPulse(std::vector<uint16_t>& samples, const GeneratorSettings& settings, double edgeTimeMin,
               QV5WaveShape& shape) {
  const uint64_t n = samples.size();
  const double f = settings.frequency[kFrequencyModeSignal];
  const double nf = static_cast<double>(n) * f;
  const long long high = std::llround(settings.width * nf);
  shape.pulseHighSamples = static_cast<uint64_t>(std::max<long long>(high, 0));
  const double rise = reducedEdge(settings.leadingEdgeTime, edgeTimeMin) * nf * kEdgeSamplesPerTime;
  const double fall = reducedEdge(settings.trailingEdgeTime, edgeTimeMin) * nf * kEdgeSamplesPerTime;
  // Extending the top by half of both ramps keeps the width as measured at half height. At 1e9
  // table samples per second, 100 ns with two 40 ns edges has 50-sample ramps and ends at 150, so
  // the half levels lie near 25 and 125.
  const long long end = std::clamp<long long>(high + std::lround((rise + fall) / 2), 0, static_cast<long long>(n));
  std::fill(samples.begin(), samples.end(), kZero);
  std::fill_n(samples.begin(), end, kPositiveFullScale);
  if (rise > 0 && std::isfinite(rise)) {
    auto count = static_cast<long long>(std::ceil(rise));
    // The rounded-up count may overrun full scale: a rise of 2.5 samples gives 3, whose code would
    // exceed 65535, so only 2 are written and the plateau supplies the next.
    if (std::lround(static_cast<double>(count) * 32767 / rise) + 32768 > 65535) --count;
    for (long long i = 0; i < count && i < static_cast<long long>(n); ++i)
      samples[i] = code(static_cast<double>(std::lround(static_cast<double>(i + 1) * 32767 / rise) + 32768));
  }
  if (fall > 0 && std::isfinite(fall)) {
    // This ramp is written backwards from the end and after the leading one, so it wins where the
    // two overlap.
    auto count = static_cast<long long>(std::ceil(fall));
    if (std::trunc(static_cast<double>(count) * 32767 / fall + 32768) > 65535) --count;
    for (long long i = 1; i <= count && end - i >= 0; ++i)
      samples[end - i] = code(std::trunc(static_cast<double>(i) * 32767 / fall + 32768));
  }
}

}  // namespace

std::vector<uint16_t> qv5ArbitrarySamples(const GeneratorSettings& settings) {
  // The data is counted in bytes, two per sample, and an odd last byte does not count.
  if (settings.data.size() / 2 < settings.dataLength) throw std::invalid_argument("Arbitrary data too short");
  std::vector<uint16_t> samples(settings.dataLength);
  std::memcpy(samples.data(), settings.data.data(), samples.size() * 2);
  return samples;
}

void rotateQV5Waveform(std::vector<uint16_t>& samples, double phase) {
  if (samples.empty()) return;
  const auto n = static_cast<long long>(samples.size());
  // The second modulo makes negative phases positive: with n = 1000, a phase of -0.25 gives -250
  // and then 750.
  const long long k = ((std::llround(static_cast<double>(n) * phase) % n) + n) % n;
  if (k != 0) std::rotate(samples.begin(), samples.begin() + k, samples.end());
}

std::vector<uint16_t> buildQV5Waveform(const GeneratorSettings& settings, uint64_t n, bool overshoot,
                                       double edgeTimeMin, QV5WaveShape& shape) {
  if (settings.signalType > kSignalPulse || settings.signalType < 0)
    throw std::runtime_error("Signal type not supported!");
  std::vector<uint16_t> samples(n);
  const double g = settings.symmetry;
  switch (settings.signalType) {
    case kSignalSine: fillSine(samples, g); break;
    case kSignalTriangle: fillTriangle(samples, g); break;
    case kSignalSquare: fillSquare(samples, g, overshoot, shape); break;
    case kSignalDc: std::fill(samples.begin(), samples.end(), kZero); break;
    case kSignalNoise: {
      const uint32_t seed = 0;
      korvex_m_waveform_noise_u16(samples.data(), samples.size(), 0, 65535, &seed);
      break;
    }
    case kSignalArbitrary: {
      const std::vector<uint16_t> data = qv5ArbitrarySamples(settings);
      // A failed resampling is reported as an exception, so a table that was not filled never
      // reaches the caller.
      if (!resampleLinear(DataRawType::UInt16, data.data(), data.size(), samples.data(), samples.size()))
        throw std::invalid_argument("No arbitrary data");
      break;
    }
    case kSignalPulse: fillPulse(samples, settings, edgeTimeMin, shape); break;
  }
  if (settings.signalType != kSignalDc && settings.signalType != kSignalNoise)
    rotateQV5Waveform(samples, settings.phase);
  return samples;
}

}  // namespace korvex::hw
