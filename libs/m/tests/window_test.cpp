/*
 * Applies window functions to buffers and compares the results with closed formulas, hand-worked
 * weights and bit images. The general checks loop over all_shapes in float and double, while two
 * further tables hold expected coefficients and weights. weights sends ones through a window, so
 * its output is the weights themselves; apply sends random samples seeded by the length, so
 * repeated runs see the same input. expect_same_bits compares such runs between in-place and
 * separate buffers and between processor counts. The test without a pool stands outside the
 * fixture and skips itself where a pool exists or fewer than two processors are available.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <random>
#include <string>
#include <cstring>
#include <algorithm>
#include <vector>

#include "libkorvex-m.h"
#include "processor_levels.h"
#include "test_values.h"
#include "waveform_split.h"

namespace korvex_m_test {
namespace {

using Window = MathLibrary;
constexpr double kGaussAlpha = 2.5;

template <class T>
using WindowFn = std::function<int32_t(const T* src, T* dst, uint64_t n, bool normalise)>;

// parzen marks a shape whose mirrored weights must be identical bit for bit or equal in value;
// MirroredSamplesCarryTheSameWeight reads it.
struct Shape {
  const char* name;
  WindowFn<float> f32;
  WindowFn<double> f64;
  bool parzen = false;
};

// Builds the name and both function names from one stem, and leaves parzen false.
// MirroredSamplesCarryTheSameWeight looks for the name "flattop", so renaming that stem would
// silently loosen its check.
#define KORVEX_M_TEST_SHAPE(stem) \
  Shape { #stem, korvex_m_window_##stem##_f32, korvex_m_window_##stem##_f64 }

const std::vector<Shape>& all_shapes() {
  // Built on the first call and kept, so the returned reference stays valid. The Gaussian goes
  // through lambdas because its extra alpha argument does not fit WindowFn.
  static const std::vector<Shape> shapes = {
      KORVEX_M_TEST_SHAPE(hanning),
      KORVEX_M_TEST_SHAPE(hamming),
      KORVEX_M_TEST_SHAPE(blackman),
      KORVEX_M_TEST_SHAPE(nuttall),
      KORVEX_M_TEST_SHAPE(blackmanharris),
      KORVEX_M_TEST_SHAPE(blackmannuttall),
      KORVEX_M_TEST_SHAPE(flattop),
      KORVEX_M_TEST_SHAPE(bartlett),
      KORVEX_M_TEST_SHAPE(welch),
      Shape{"gaussian",
            [](const float* s, float* d, uint64_t n, bool z) {
              return korvex_m_window_gaussian_f32(s, d, n, static_cast<float>(kGaussAlpha), z);
            },
            [](const double* s, double* d, uint64_t n, bool z) {
              return korvex_m_window_gaussian_f64(s, d, n, kGaussAlpha, z);
            }},
      Shape{"parzen", korvex_m_window_parzen_f32, korvex_m_window_parzen_f64, true},
  };
  return shapes;
}

// The weights themselves: the window applied to a buffer of ones.
template <class T>
std::vector<T> weights(const WindowFn<T>& fn, uint64_t n, bool normalise) {
  // The filler -7 makes a sample that the window fails to write stand out, as it is far from the
  // weights expected here.
  std::vector<T> out(n, T(-7));
  const std::vector<T> ones(n, T(1));
  EXPECT_EQ(fn(ones.data(), out.data(), n, normalise), 0);
  return out;
}

// The cosine sums as textbook formulas, with their normalisation factors 1/a0.
struct CosineSumCase {
  const char* name;
  WindowFn<float> f32;
  WindowFn<double> f64;
  std::vector<double> a;
  double factor;
};

const CosineSumCase kCosineSums[] = {
    {"Hann", korvex_m_window_hanning_f32, korvex_m_window_hanning_f64, {0.5, 0.5}, 2},
    {"Hamming", korvex_m_window_hamming_f32, korvex_m_window_hamming_f64, {0.54, 0.46}, 1.8518518518518516},
    {"Blackman", korvex_m_window_blackman_f32, korvex_m_window_blackman_f64, {0.42, 0.5, 0.08}, 2.380952380952381},
    {"Nuttall",
     korvex_m_window_nuttall_f32,
     korvex_m_window_nuttall_f64,
     {0.355768, 0.487396, 0.144232, 0.012604},
     2.8108205347304986},
    {"Blackman-Harris",
     korvex_m_window_blackmanharris_f32,
     korvex_m_window_blackmanharris_f64,
     {0.35875, 0.48829, 0.14128, 0.01168},
     2.787456445993031},
    {"Blackman-Nuttall",
     korvex_m_window_blackmannuttall_f32,
     korvex_m_window_blackmannuttall_f64,
     {0.3635819, 0.4891775, 0.1365995, 0.0106411},
     2.7504119429487552},
    {"flat top",
     korvex_m_window_flattop_f32,
     korvex_m_window_flattop_f64,
     {0.21557895, 0.41663158, 0.277263158, 0.083578947, 0.006947368},
     4.638671818375588},
};

double cosine_sum(const std::vector<double>& a, uint64_t i, uint64_t n) {
  double w = 0;
  // The signs alternate, starting with plus. For Hann with n = 5, sample 1 gives 0.5 - 0.5 *
  // cos(pi / 2) = 0.5 and sample 2 gives 0.5 - 0.5 * cos(pi) = 1. n must be at least 2, since n =
  // 1 would divide 0 by 0.
  for (size_t k = 0; k < a.size(); ++k) w += (k % 2 ? -1 : 1) * a[k] * std::cos(2 * kPi * k * i / (n - 1.0));
  return w;
}

TEST_F(Window, CosineSumsFollowTheirFormulasAndFactors) {
  for (const CosineSumCase& c : kCosineSums) {
    for (uint64_t n : {2, 3, 5, 8, 64, 1001}) {
      const std::vector<double> plain = weights(c.f64, n, false);
      const std::vector<double> normalised = weights(c.f64, n, true);
      const std::vector<float> plain32 = weights(c.f32, n, false);
      const std::vector<float> normalised32 = weights(c.f32, n, true);
      for (uint64_t i = 0; i < n; ++i) {
        const double expected = cosine_sum(c.a, i, n);
        EXPECT_NEAR(plain[i], expected, 1e-12) << c.name << " n=" << n << " i=" << i;
        // The factor is exactly 1/a0 in double.
        EXPECT_EQ(normalised[i], plain[i] * c.factor) << c.name << " n=" << n << " i=" << i;
        EXPECT_NEAR(plain32[i], expected, 1e-6) << c.name << " n=" << n << " i=" << i;
        // The factors reach about 4.64 for the flat top and enlarge the float error with the
        // weight, hence the wider tolerance.
        EXPECT_NEAR(normalised32[i], expected * c.factor, 5e-6) << c.name << " n=" << n << " i=" << i;
      }
    }
  }
}

struct ValuesCase {
  const char* name;
  WindowFn<double> fn;
  uint64_t n;
  bool normalise;
  std::vector<double> expected;
  // A tolerance of 0 makes EXPECT_NEAR demand equal values. It stands where the weights come out
  // without rounding, such as 0.75.
  double tolerance;
};

TEST_F(Window, DocumentedWeights) {
  // At the ends of a flat top the cosines are 1 and the signs alternate, which gives about
  // -0.00042, slightly below zero. In the middle of three samples the odd terms turn positive and
  // the sum is 1.000000003.
  const double ft2 = 0.21557895 - 0.41663158 + 0.277263158 - 0.083578947 + 0.006947368;
  const double ft3 = 0.21557895 + 0.41663158 + 0.277263158 + 0.083578947 + 0.006947368;
  // With |u| as the distance from the centre over n / 2, Parzen of 4 has |u| = 0.75 at its ends,
  // so 2 * (1 - 0.75)^3 = 0.03125, and 0.25 inside, so 1 - 6 * 0.0625 * 0.75 = 0.71875. For sample
  // 1 of 7, |u| is about 0.571: the inner formula gives 0.1603, the outer one would give 0.1574.
  // The normalised Bartlett of 2 must stay at 0 and not turn into NaN.
  const ValuesCase cases[] = {
      {"Hann of 2", korvex_m_window_hanning_f64, 2, false, {0, 0}, 0},
      {"Hann of 5", korvex_m_window_hanning_f64, 5, false, {0, 0.5, 1, 0.5, 0}, 1e-15},
      {"Hann of 5, normalised", korvex_m_window_hanning_f64, 5, true, {0, 1, 2, 1, 0}, 1e-15},
      {"flat top of 2", korvex_m_window_flattop_f64, 2, false, {ft2, ft2}, 1e-15},
      {"flat top of 3", korvex_m_window_flattop_f64, 3, false, {ft2, ft3, ft2}, 1e-15},
      {"Welch of 5", korvex_m_window_welch_f64, 5, false, {0, 0.75, 1, 0.75, 0}, 0},
      {"Welch of 5, normalised", korvex_m_window_welch_f64, 5, true, {0, 1.125, 1.5, 1.125, 0}, 0},
      {"Bartlett of 5", korvex_m_window_bartlett_f64, 5, false, {0, 0.5, 1, 0.5, 0}, 0},
      {"Bartlett of 5, normalised", korvex_m_window_bartlett_f64, 5, true, {0, 5 / 3.0, 10 / 3.0, 5 / 3.0, 0}, 1e-15},
      {"Bartlett of 2, normalised", korvex_m_window_bartlett_f64, 2, true, {0, 0}, 0},
      {"Bartlett of 1, normalised", korvex_m_window_bartlett_f64, 1, true, {1}, 0},
      {"Parzen of 1", korvex_m_window_parzen_f64, 1, false, {1}, 0},
      {"Parzen of 1, normalised", korvex_m_window_parzen_f64, 1, true, {8 / 3.0}, 0},
      {"Parzen of 2", korvex_m_window_parzen_f64, 2, false, {0.25, 0.25}, 0},
      {"Parzen of 3", korvex_m_window_parzen_f64, 3, false, {1 / 9.0, 1, 1 / 9.0}, 1e-15},
      {"Parzen of 4", korvex_m_window_parzen_f64, 4, false, {0.03125, 0.71875, 0.71875, 0.03125}, 0},
      // Sample 1 takes the inner formula although |u| > 1/2 there.
      {"Parzen of 7",
       korvex_m_window_parzen_f64,
       7,
       false,
       {0.0058309037900874635, 0.16034985422740525, 0.6501457725947521, 1, 0.6501457725947521, 0.16034985422740525,
        0.0058309037900874635},
       1e-15},
  };
  for (const ValuesCase& c : cases) {
    const std::vector<double> got = weights(c.fn, c.n, c.normalise);
    // A wrong length ends the test here, before the loop indexes expected by the size of got.
    ASSERT_EQ(got.size(), c.expected.size());
    for (size_t i = 0; i < got.size(); ++i) EXPECT_NEAR(got[i], c.expected[i], c.tolerance) << c.name << " " << i;
  }
}

TEST_F(Window, GaussianShapeAndFactor) {
  for (uint64_t n : {2, 9, 100}) {
    const std::vector<double> ones(n, 1.0);
    std::vector<double> plain(n), normalised(n);
    ASSERT_EQ(korvex_m_window_gaussian_f64(ones.data(), plain.data(), n, kGaussAlpha, false), 0);
    ASSERT_EQ(korvex_m_window_gaussian_f64(ones.data(), normalised.data(), n, kGaussAlpha, true), 0);
    const double c = (n - 1) / 2.0;
    // One over the mean of exp(-x * x / 2) for x from -alpha to alpha, taken as an integral and
    // not as the sum of the n samples, so it is the same for each length. At alpha 0 it would be 0
    // / 0, which is why the flat window is checked separately below.
    const double factor = std::sqrt(2.0) * kGaussAlpha / (std::erf(kGaussAlpha / std::sqrt(2.0)) * std::sqrt(kPi));
    for (uint64_t i = 0; i < n; ++i) {
      // x runs from -2.5 at the first sample to 2.5 at the last, where the weight is exp(-3.125),
      // about 0.044. For n = 1, c would be 0 and the division would fail, so the lengths start at
      // 2.
      const double x = kGaussAlpha * (i - c) / c;
      EXPECT_NEAR(plain[i], std::exp(-0.5 * x * x), 1e-14) << n << " " << i;
      EXPECT_NEAR(normalised[i], plain[i] * factor, 1e-14) << n << " " << i;
    }
  }
  // Alpha 0 gives a flat window, whose mean is 1: normalised it stays 1.
  for (bool normalise : {false, true}) {
    std::vector<double> flat(6);
    const std::vector<double> ones(6, 1.0);
    ASSERT_EQ(korvex_m_window_gaussian_f64(ones.data(), flat.data(), 6, 0.0, normalise), 0);
    EXPECT_EQ(flat, ones) << normalise;
    std::vector<float> flat32(6);
    const std::vector<float> ones32(6, 1.0f);
    ASSERT_EQ(korvex_m_window_gaussian_f32(ones32.data(), flat32.data(), 6, 0.0f, normalise), 0);
    EXPECT_EQ(flat32, ones32) << normalise;
  }
}

// A window of one sample has weight 1 (times the shape's factor when
// normalised): no NaN reaches the caller.
TEST_F(Window, OneSampleWindowsAreFinite) {
  for (const Shape& s : all_shapes()) {
    EXPECT_EQ(weights(s.f64, 1, false)[0], 1.0) << s.name;
    EXPECT_EQ(weights(s.f32, 1, false)[0], 1.0f) << s.name;
    EXPECT_TRUE(std::isfinite(weights(s.f64, 1, true)[0])) << s.name;
    EXPECT_TRUE(std::isfinite(weights(s.f32, 1, true)[0])) << s.name;
  }
  // The type is spelled out because a plain function pointer does not let the compiler deduce T
  // through std::function. With weight 1, the result is the factor itself.
  EXPECT_EQ(weights<double>(korvex_m_window_hanning_f64, 1, true)[0], 2.0);
  EXPECT_EQ(weights<double>(korvex_m_window_welch_f64, 1, true)[0], 1.5);
}

TEST_F(Window, SinglePrecisionFormsStayCloseToDouble) {
  for (const Shape& s : all_shapes()) {
    for (bool normalise : {false, true}) {
      const std::vector<double> d = weights(s.f64, 257, normalise);
      const std::vector<float> f = weights(s.f32, 257, normalise);
      // The tolerance is absolute up to a weight of 1 and relative above it. At the centre of the
      // normalised flat top, about 4.64, it is roughly 9.3e-6.
      for (size_t i = 0; i < d.size(); ++i)
        EXPECT_NEAR(f[i], d[i], 2e-6 * std::max(1.0, std::fabs(d[i]))) << s.name << i;
    }
  }
}

TEST_F(Window, MirroredSamplesCarryTheSameWeight) {
  for (const Shape& s : all_shapes()) {
    for (uint64_t n : {2, 3, 10, 11, 1000}) {
      const std::vector<double> w = weights(s.f64, n, true);
      const std::vector<float> w32 = weights(s.f32, n, true);
      // n / 2 pairs leave out the middle sample of an odd length: for n = 11, sample 5 is its own
      // mirror.
      for (uint64_t i = 0; i < n / 2; ++i) {
        // The flat top and Parzen compute one weight per pair; the others agree to rounding.
        if (s.parzen || std::string(s.name) == "flattop") {
          EXPECT_EQ(w[i], w[n - 1 - i]) << s.name << " " << n;
          EXPECT_EQ(w32[i], w32[n - 1 - i]) << s.name << " " << n;
        } else {
          EXPECT_NEAR(w[i], w[n - 1 - i], 1e-12) << s.name << " " << n;
        }
      }
    }
  }
}

// Random samples through every window, as byte images of the output.
template <class T>
std::vector<T> apply(const WindowFn<T>& fn, uint64_t n, bool normalise, bool in_place) {
  // The seed depends on n alone, so calls with the same length and type get the same samples
  // whatever the other arguments. Comparisons between two calls of apply rest on this.
  std::mt19937 rng(static_cast<uint32_t>(n));
  std::uniform_real_distribution<double> value(-3, 3);
  std::vector<T> src(n), dst(n, T(0));
  for (T& x : src) x = static_cast<T>(value(rng));
  if (in_place) {
    EXPECT_EQ(fn(src.data(), src.data(), n, normalise), 0);
    return src;
  }
  EXPECT_EQ(fn(src.data(), dst.data(), n, normalise), 0);
  return dst;
}

template <class T>
void expect_same_bits(const std::vector<T>& a, const std::vector<T>& b, const std::string& what) {
  // Comparing sizes first keeps memcmp within both buffers. The bit comparison also tells 0.0 from
  // -0.0, which the vectors' own == would not.
  ASSERT_EQ(a.size(), b.size()) << what;
  EXPECT_EQ(std::memcmp(a.data(), b.data(), a.size() * sizeof(T)), 0) << what;
}

TEST_F(Window, InPlaceEqualsOutOfPlace) {
  for (const Shape& s : all_shapes()) {
    for (uint64_t n : {1, 2, 3, 7, 8, 1001}) {
      for (bool normalise : {false, true}) {
        const std::string what = std::string(s.name) + " n=" + std::to_string(n) + (normalise ? " normalised" : "");
        expect_same_bits(apply(s.f64, n, normalise, true), apply(s.f64, n, normalise, false), what);
        expect_same_bits(apply(s.f32, n, normalise, true), apply(s.f32, n, normalise, false), what);
      }
    }
  }
}

TEST_F(Window, OutputDoesNotDependOnTheProcessorsAvailable) {
  ProcessorMask mask;
  for (const Shape& s : all_shapes()) {
    for (uint64_t n : {2, 3, 5, 10, 4097, 200001}) {
      // The reference must be taken under the full mask, so the mask is restored before the next
      // length. The lengths include odd ones, where a middle sample has no partner.
      const auto everywhere = apply(s.f64, n, true, false);
      const auto everywhere32 = apply(s.f32, n, true, false);
      for (int processors : {1, 3}) {
        mask.restrict_to(processors);
        const std::string what = std::string(s.name) + " n=" + std::to_string(n) + " on " + std::to_string(processors);
        expect_same_bits(apply(s.f64, n, true, false), everywhere, what);
        expect_same_bits(apply(s.f32, n, true, false), everywhere32, what);
        mask.restore();
      }
    }
  }
}

TEST_F(Window, EmptyAndMissingBuffers) {
  double untouched = 4;
  for (const Shape& s : all_shapes()) {
    EXPECT_EQ(s.f64(&untouched, &untouched, 0, true), 0) << s.name;
    // Length 0 succeeds before a null pointer matters; from one sample on, either missing buffer
    // is reported.
    EXPECT_EQ(s.f64(nullptr, nullptr, 0, false), 0) << s.name;
    EXPECT_EQ(s.f32(nullptr, nullptr, 0, true), 0) << s.name;
    EXPECT_EQ(s.f64(nullptr, &untouched, 1, false), KORVEX_M_NULLPTR) << s.name;
    EXPECT_EQ(s.f64(&untouched, nullptr, 1, false), KORVEX_M_NULLPTR) << s.name;
    float f = 1;
    EXPECT_EQ(s.f32(&f, nullptr, 3, true), KORVEX_M_NULLPTR) << s.name;
  }
  EXPECT_EQ(untouched, 4);
}

// Without a thread pool the windows that share out their work report that
// they could not; calls that need no task, among them those too short to pay
// for one, still succeed.
TEST(WindowWithoutPool, FailureToShareOutIsReported) {
  ProcessorMask mask;
  // With a pool the tasks could be created, and with one processor there would be no one to share
  // with, so the failure could not be brought about.
  if (mask.available() < 2 || default_pool_exists()) GTEST_SKIP() << "needs two processors and no thread pool";
  constexpr uint64_t kLong = 1 << 20;
  const std::vector<double> ones(kLong, 1.0);
  std::vector<double> out(kLong);
  EXPECT_EQ(korvex_m_window_hanning_f64(ones.data(), out.data(), kLong, false), KORVEX_M_OUT_OF_MEMORY);
  // No samples means no task, so even here the null buffers give 0.
  EXPECT_EQ(korvex_m_window_flattop_f32(nullptr, nullptr, 0, false), 0);
  std::vector<float> ones32(kLong, 1.0f), out32(kLong);
  EXPECT_EQ(korvex_m_window_blackmanharris_f32(ones32.data(), out32.data(), kLong, true), KORVEX_M_OUT_OF_MEMORY);
  // From here on the lengths are short enough to run without tasks, at most 1024 samples against
  // 1048576 above.
  EXPECT_EQ(korvex_m_window_hanning_f64(ones.data(), out.data(), 1024, false), 0);
  EXPECT_EQ(korvex_m_window_blackmanharris_f32(ones32.data(), out32.data(), 64, true), 0);
  EXPECT_EQ(korvex_m_window_flattop_f64(ones.data(), out.data(), 1001, true), 0);
  // One index, or a flat top of three samples (one pair and its middle), runs on the calling thread.
  EXPECT_EQ(korvex_m_window_nuttall_f64(ones.data(), out.data(), 1, false), 0);
  EXPECT_EQ(korvex_m_window_flattop_f64(ones.data(), out.data(), 3, false), 0);
  // The middle weight is the plain sum of the five flat top coefficients, which confirms that the
  // samples were written and not just a status returned.
  EXPECT_NEAR(out[1], 1.000000003, 1e-12);
  EXPECT_EQ(korvex_m_window_parzen_f64(ones.data(), out.data(), 64, false), 0);
}

}  // namespace
}  // namespace korvex_m_test
