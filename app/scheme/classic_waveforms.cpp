#include "scheme/classic_waveforms.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <random>

namespace {

constexpr double kNoLengthFactor = 1e50;

// A period shorter than the sample spacing holds at most one sample, so stepping period by
// period would mostly write nothing. Each index is given the value of the period that holds it:
// the first part's level while its place in the period lies before the part's end, the second
// part's after it.
void SubSamplePeriods(std::span<double> x, double periodStart, double b, double firstLength, double first,
                      double second) {
  for (size_t i = 0; i < x.size(); ++i) x[i] = std::fmod(double(i) - periodStart, b) < firstLength ? first : second;
}

void HalfWaves(const TClassicWaveform& w, std::span<double> x) {
  const int64_t N = int64_t(x.size());
  const double b = w.sampleFrequency / w.frequency;
  const double A = w.amplitude, O = w.offset;
  const double s = b * w.symmetry, e = b * (1 - w.symmetry);
  const bool sine = w.type == ssSine;
  double f = sine ? std::numbers::pi / e : 2 * A / e;
  double g = sine ? std::numbers::pi / s : 2 * A / s;
  if (e == 0) f = kNoLengthFactor;
  if (s == 0) g = kNoLengthFactor;
  double t = -w.phase * b + s * 90 / 180;
  if (t > 0) t -= b;
  // Within a period shorter than a sample, either half holds its index at distance 0 from its
  // start: the cosine or ramp is at its peak.
  if (b < 1) return SubSamplePeriods(x, t, b, e, O + A, O - A);
  while (std::trunc(t) < double(N - 1)) {
    const double k0 = std::ceil(t);
    const int64_t fallLast = int64_t(std::min(std::trunc(t + e), double(N - 1)));
    for (int64_t i = int64_t(std::max(k0, 0.0)); i <= fallLast; ++i)
      x[size_t(i)] = sine ? O + A * std::cos(f * (double(i) - k0)) : O + A - f * (double(i) - k0);
    const double j0 = std::ceil(t + e);
    t = t + e + s;
    const int64_t riseLast = int64_t(std::min(std::trunc(t), double(N - 1)));
    for (int64_t j = int64_t(std::max(j0, 0.0)); j <= riseLast; ++j)
      x[size_t(j)] = sine ? O - A * std::cos(g * (double(j) - j0)) : O - A + g * (double(j) - j0);
  }
}

void Square(const TClassicWaveform& w, std::span<double> x) {
  const int64_t N = int64_t(x.size());
  const double b = w.sampleFrequency / w.frequency;
  const double high = w.offset + w.amplitude, low = w.offset - w.amplitude;
  const double s = b * w.symmetry, ph = w.phase;
  const auto clampIndex = [N](double v) { return int64_t(std::clamp(std::round(v), 0.0, double(N))); };
  const auto fill = [&](int64_t from, int64_t to, double v) {
    for (int64_t i = std::max<int64_t>(from, 0); i < std::min(to, N); ++i) x[size_t(i)] = v;
  };
  if (b < 1) return SubSamplePeriods(x, -ph * b - 0.5, b, s, high, low);
  const int64_t firstRise = clampIndex(-ph * b + s);
  fill(clampIndex(-ph * b), firstRise, high);
  fill(firstRise, std::min(N, int64_t(std::round((1 - ph) * b))), low);
  double p = 1;
  while (std::round((p - ph) * b) < double(N)) {
    const int64_t k = int64_t(std::round((p - ph) * b));
    const int64_t fall = std::min(int64_t(std::round((p - ph) * b + s)), N);
    const int64_t end = std::min(N, int64_t(std::round((p + 1 - ph) * b)));
    fill(k, fall, high);
    fill(fall, end, low);
    p += 1;
  }
}

void Noise(const TClassicWaveform& w, std::span<double> x) {
  std::mt19937_64 random(w.noiseSeed);
  std::uniform_real_distribution<double> uniform(0, 1);
  for (double& v : x) v = w.offset - w.amplitude + 2 * w.amplitude * uniform(random);
}

}  // namespace

void ComputeClassicWaveform(const TClassicWaveform& w, std::span<double> out) {
  switch (w.type) {
    case ssSine:
    case ssTriangle: HalfWaves(w, out); break;
    case ssBlock: Square(w, out); break;
    case ssNoise: Noise(w, out); break;
  }
}
