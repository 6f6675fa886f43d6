/*
 * Exercises the transform routines directly on plain arrays, comparing them with FFTW and with one
 * another. The helpers keep the order the routines need: real samples are widened to complex
 * values first, a factor plan exists before the mixed-radix transform, and bit reversal precedes
 * the radix-2 stages. Results differ by routine: the radix-2 path yields the conjugate spectrum,
 * and the direct DFT fills only the bins below N div 2, so the comparisons pass a flag or a
 * shorter bin count.
 */
#include "processing/fourier/internal_fft.h"

#include "processing/tests/fftw_oracle.h"

#include <gtest/gtest.h>

#include <numbers>

namespace {

std::vector<int32_t> Factors(int32_t n) {
  int32_t count = 0;
  std::array<int32_t, kMaxFactorCount + 1> factor{};
  FactorizeLength(n, count, factor);
  // Factors are stored from index 1, so element 0 is skipped and the array is one longer than the
  // largest count.
  return {factor.begin() + 1, factor.begin() + 1 + count};
}

TEST(InternalFFT, FactorizesIntoTheRadixTableLargestOtherFactorFirst) {
  struct Case {
    int32_t n;
    std::vector<int32_t> factors;
  };
  // Length 1 yields the single factor 1, not an empty list. Factors outside the radix table lead
  // in falling order, as 14 gives 7, 2.
  const Case cases[] = {{1, {1}},
                        {16, {4, 4}},
                        {1000, {10, 10, 10}},
                        {7, {7}},
                        {14, {7, 2}},
                        {2 * 1031, {1031, 2}},
                        {64, {8, 8}},
                        {128, {4, 4, 8}},
                        {49, {7, 7}},
                        {3 * 7 * 11, {11, 7, 3}}};
  for (const auto& c : cases) EXPECT_EQ(Factors(c.n), c.factors) << c.n;
}

TEST(InternalFFT, PlansOnlyLengthsWithSmallOtherFactors) {
  TFactorPlan plan;
  EXPECT_FALSE(BuildFactorPlan(0, plan));
  EXPECT_FALSE(BuildFactorPlan(2 * 1031, plan));
  ASSERT_TRUE(BuildFactorPlan(2 * 1021, plan));
  // SoFar[i] is the product of the factors before stage i and Remain[i] that of the factors after
  // it. With the factors 1021 and 2, stage 1 gives 1 * 1021 * 2 and stage 2 gives 1021 * 2 * 1,
  // both 2042.
  EXPECT_EQ(plan.Count, 2);
  EXPECT_EQ(plan.Remain[0], 2042);
  EXPECT_EQ(plan.SoFar[1], 1);
  EXPECT_EQ(plan.Remain[1], 2);
  EXPECT_EQ(plan.SoFar[2], 1021);
  EXPECT_EQ(plan.Remain[2], 1);
}

std::vector<TComplex> MixedRadix(const std::vector<double>& x) {
  TFactorPlan plan;
  // EXPECT and not ASSERT, because a fatal assertion cannot be used in a function that returns a
  // value.
  EXPECT_TRUE(BuildFactorPlan(int32_t(x.size()), plan)) << x.size();
  std::vector<TComplex> z(x.size());
  RealToComplex(x.data(), z.data(), int32_t(x.size()));
  // Source and destination are the same buffer, so the tests built on this helper cover the
  // in-place case.
  MixedRadixFFT(z.data(), z.data(), int32_t(x.size()), plan);
  return z;
}

std::vector<TComplex> PowerOfTwo(const std::vector<double>& x) {
  std::vector<TComplex> z(x.size());
  RealToComplex(x.data(), z.data(), int32_t(x.size()));
  // Radix2FFT works on reordered input: for 8 values, index 1 (001) trades places with 4 (100) and
  // 3 (011) with 6 (110).
  BitReversePermute(z.data(), int32_t(z.size()));
  Radix2FFT(z.data(), int32_t(z.size()));
  return z;
}

TEST(InternalFFT, MixedRadixAgreesWithFftw) {
  for (int32_t n : {2, 3, 5, 6, 7, 10, 12, 49, 100, 1000, 2 * 1021, 3 * 7 * 11 * 13, 100000, 1 << 21}) {
    const auto x = RandomSamples(n);
    const auto got = MixedRadix(x);
    EXPECT_LT(RelativeError(FftwSpectrum(x), got.data(), got.size()), Tolerance(n)) << n;
  }
}

TEST(InternalFFT, PowerOfTwoPathGivesTheConjugateOfFftw) {
  for (int32_t n : {1, 2, 4, 8, 1024, 65536, 1 << 20}) {
    const auto x = RandomSamples(n);
    const auto got = PowerOfTwo(x);
    EXPECT_LT(RelativeError(FftwSpectrum(x), got.data(), got.size(), true), Tolerance(n)) << n;
  }
}

TEST(InternalFFT, LargeFactorsTakeTheChirpZTransformAtDoublePrecision) {
  // 61 is the largest direct butterfly, 67 the smallest chirp-z one; 67 x 71 runs a chirp-z stage
  // with twiddles, 4 x 1031 and 10007 lengths beyond the plan's limit.
  for (int32_t n : {2 * 61, 2 * 67, 67 * 71, 4 * 1031, 10007}) {
    const auto x = RandomSamples(n);
    std::vector<TComplex> z(static_cast<size_t>(n));
    RealToComplex(x.data(), z.data(), n);
    // FullFactorPlan is used because BuildFactorPlan refuses lengths with a prime factor such as
    // 1031.
    MixedRadixFFT(z.data(), z.data(), n, FullFactorPlan(n));
    EXPECT_LT(RelativeError(FftwSpectrum(x), z.data(), z.size()), kDoublePrecision) << n;
  }
}

TEST(InternalFFT, DirectDftAgreesWithFftwBelowTheMiddleBin) {
  for (int32_t n : {2, 3, 17, 2 * 1031}) {
    const auto x = RandomSamples(n);
    // The filler -7 makes a bin that was never written recognisable. With n = 3, bin 0 is compared
    // and bin 1 must still hold it.
    std::vector<TComplex> got(static_cast<size_t>(n), TComplex{-7, -7});
    DirectRealDFT(x.data(), got.data(), n);
    // Its angles grow to about pi * N, and so does their rounding error.
    EXPECT_LT(RelativeError(FftwSpectrum(x), got.data(), size_t(n / 2)), 10 * Tolerance(n)) << n;
    EXPECT_EQ(got[size_t(n / 2)].re, -7) << "bin N div 2 is not written";
  }
}

TEST(InternalFFT, DirectDftInPlaceMatchesSeparateBuffersAndSkipsASingleSample) {
  const auto x = RandomSamples(9);
  std::vector<TComplex> apart(9);
  DirectRealDFT(x.data(), apart.data(), 9);
  std::vector<TComplex> shared(9);
  auto* samples = reinterpret_cast<double*>(shared.data());
  std::copy(x.begin(), x.end(), samples);
  DirectRealDFT(samples, shared.data(), 9);
  // Nine samples give bins 0 to 3, and in the shared buffer these four overwrite samples 0 to 7.
  for (int k = 0; k < 4; ++k) {
    EXPECT_DOUBLE_EQ(shared[k].re, apart[k].re);
    EXPECT_DOUBLE_EQ(shared[k].im, apart[k].im);
  }
  TComplex one = {3, 4};
  const double sample = 5;
  // With one sample N div 2 is 0, so there is no bin to write and the old value survives.
  DirectRealDFT(&sample, &one, 1);
  EXPECT_EQ(one.re, 3);
  EXPECT_EQ(one.im, 4);
}

TEST(InternalFFT, SinePeaksAgreeInMagnitudeWithOppositeImaginarySigns) {
  const int32_t n = 64;
  const int32_t periods = 5;
  std::vector<double> x(n);
  // Five whole periods fit into 64 samples, so the signal lands in bins 5 and 59 alone, with an
  // imaginary part of magnitude 64 / 2 = 32.
  for (int i = 0; i < n; ++i) x[size_t(i)] = std::sin(2 * std::numbers::pi * periods * i / n);
  const auto radix2 = PowerOfTwo(x);
  const auto mixed = MixedRadix(x);
  for (int k : {periods, n - periods}) {
    EXPECT_NEAR(std::hypot(radix2[k].re, radix2[k].im), std::hypot(mixed[k].re, mixed[k].im), 1e-12);
    EXPECT_NEAR(radix2[k].im, -mixed[k].im, 1e-12);
    EXPECT_NEAR(std::abs(mixed[k].im), n / 2.0, 1e-12);
  }
}

TEST(InternalFFT, MixedRadixOfOneValueKeepsIt) {
  TFactorPlan plan;
  ASSERT_TRUE(BuildFactorPlan(1, plan));
  // The nonzero imaginary part shows that the whole complex value passes through, not just its
  // real half.
  TComplex z = {2.5, -1};
  MixedRadixFFT(&z, &z, 1, plan);
  EXPECT_EQ(z.re, 2.5);
  EXPECT_EQ(z.im, -1);
}

}  // namespace
