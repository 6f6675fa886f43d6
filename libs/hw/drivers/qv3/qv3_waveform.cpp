/*
 * Computes the sample memory for one signal and the accumulator constants to read it out.
 * buildQV3Waveform sizes the memory through computeQV3DataLength, then the signal type picks how
 * it is filled. The periodic shapes are evaluated at index over count, so any length holds exactly
 * one period.
 */
#include "drivers/qv3/qv3_waveform.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <stdexcept>

#include "devicemodel/raw_samples.h"
#include "hardware/verifiers/qv3_generator_clock.h"
#include "libkorvex-m.h"

namespace korvex::hw {

namespace {

constexpr uint16_t kPositiveFullScale = 0xFFFF;
constexpr uint16_t kNegativeFullScale = 0x0001;
constexpr double kPi = std::numbers::pi;

// The values are matched against the settings' signalType, so their order matters; Dc is 3 in the
// output stage as well.
enum SignalType : int32_t { Sine, Triangle, Square, Dc, Noise, Arbitrary };

double frac(double x) { return x - std::trunc(x); }

uint16_t code(double value) { return static_cast<uint16_t>(std::clamp(std::lround(value), 0L, 65535L)); }

// Scaling by 32767 keeps the codes within 1 to 65535, with 32768 for zero.
uint16_t cosineCode(double angle) { return code(std::lround(std::cos(angle) * 32767) + 32768.0); }

// Absorbs a last-bit rounding error, so a g computed as nearly 0.5 still takes the plain sine.
bool isSymmetric(double g) {
  const double tolerance = std::abs(g) >= 0.5 ? std::abs(g) * 0x1p-52 : 0x1p-53;
  return std::abs(g - 0.5) <= tolerance;
}

// Starts at the rising zero crossing; the falling half takes 1 - g of the period.
void fillSine(std::vector<uint16_t>& samples, double g) {
  const auto n = static_cast<double>(samples.size());
  if (isSymmetric(g)) {
    for (size_t i = 0; i < samples.size(); ++i)
      samples[i] = code(std::lround(std::sin(2 * kPi * static_cast<double>(i) / n) * 32767) + 32768.0);
    return;
  }
  const double l = 1 - g;
  // A half of zero length gets a zero scale instead of a division by zero.
  const double kL = std::abs(l) < 1e-12 ? 0 : kPi / l;
  const double kG = std::abs(l) >= 1e-12 && std::abs(g) < 1e-12 ? 0 : kPi / g;
  for (size_t i = 0; i < samples.size(); ++i) {
    // Starts in the middle of the rising half. For g = 0.25, r is 0.875 and the angle 1.5 pi,
    // whose cosine is zero.
    const double r = frac(1 - g / 2 + static_cast<double>(i) / n);
    samples[i] = cosineCode(r < l ? r * kL : kPi - l * kG + r * kG);
  }
}

void fillTriangle(std::vector<uint16_t>& samples, double g) {
  const auto n = static_cast<double>(samples.size());
  const double h = g < 1 ? 65534 / (1 - g) : 0;
  for (size_t i = 0; i < samples.size(); ++i) {
    const double r = frac(g / 2 + static_cast<double>(i) / n);
    // Both branches meet at 65535 where r equals g, and r = g / 2 starts at 32768. With g = 0 the
    // rising branch never runs, so nothing is divided by g.
    samples[i] = code(r < g ? r * 65534 / g + 1 : g * h + 65535 - r * h);
  }
}

void fillArbitrary(std::vector<uint16_t>& samples, const GeneratorSettings& settings) {
  // Only the samples held count, whatever the length claims.
  const uint64_t held = std::min<uint64_t>(settings.dataLength, settings.data.size() / 2);
  std::vector<uint16_t> data(held);
  // Copied into 16-bit storage because the byte vector promises no such alignment; an odd last
  // byte is left out.
  std::copy_n(settings.data.begin(), held * 2, reinterpret_cast<uint8_t*>(data.data()));
  if (!resampleLinear(DataRawType::UInt16, data.data(), held, samples.data(), samples.size()))
    throw std::runtime_error("No arbitrary data");
}

}  // namespace

std::vector<uint16_t> buildQV3Waveform(const GeneratorSettings& settings, bool positive) {
  std::vector<uint16_t> samples(computeQV3DataLength(settings.signalType, settings.symmetry, settings.dataLength));
  const double g = settings.symmetry;
  switch (settings.signalType) {
    case Sine: fillSine(samples, g); break;
    case Triangle: fillTriangle(samples, g); break;
    case Square: {
      // The high part comes first: g = 0.25 of 1024 samples sets 256 of them.
      const auto high = static_cast<size_t>(
          std::clamp<long long>(std::llround(g * static_cast<double>(samples.size())), 0, samples.size()));
      std::fill(samples.begin(), samples.end(), kNegativeFullScale);
      std::fill_n(samples.begin(), high, kPositiveFullScale);
      break;
    }
    case Dc: std::fill(samples.begin(), samples.end(), positive ? kPositiveFullScale : kNegativeFullScale); break;
    case Noise: {
      const uint32_t seed = 0;
      korvex_m_waveform_noise_u16(samples.data(), samples.size(), 0, 65535, &seed);
      break;
    }
    case Arbitrary: fillArbitrary(samples, settings); break;
    default: throw std::runtime_error("Unsupported signal type");
  }
  return samples;
}

QV3WaveformStep qv3WaveformStep(size_t sampleCount) {
  const auto e = static_cast<int>(std::lround(std::log2(static_cast<double>(sampleCount))));
  // 1024 samples give e = 10 and a shift of 13, hence mask 0xFFE000 and step 0x2000. sampleCount
  // must not be 0, which has no logarithm.
  const int shift = std::clamp(23 - e, 0, 23);
  return {(0xFFFFFFFFu << shift) & 0xFFFFFFu, (1u << shift) & 0xFFFFFFu};
}

}  // namespace korvex::hw
