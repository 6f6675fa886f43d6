/*
 * Compares window weights and transforms kept per record length with the library's one-shot calls,
 * bit for bit, with and without its FFTW option. A record is first weighed in place and then
 * transformed, and both results are checked. The number of plans created tells which lengths were
 * reused, and ForgetUnused marks the end of a record, dropping lengths that it did not visit.
 */
#include "analysis/spectra/kept_length_transforms.h"

#include "arrays/lib_korvex_m.h"
#include "processing/fourier/windows.h"

#include "libkorvex-m.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstring>

namespace {

std::vector<double> SearchTestRecord(int64_t n) {
  std::vector<double> x(static_cast<size_t>(n));
  for (int64_t i = 0; i < n; ++i) x[size_t(i)] = std::sin(0.013 * double(i)) + 0.25 * std::cos(1.7 * double(i));
  return x;
}

// Comparing bytes tells -0 from +0 and accepts equal NaNs, which == would not.
bool SameBits(const void* a, const void* b, size_t bytes) { return std::memcmp(a, b, bytes) == 0; }

TEST(KeptLengthTransforms, KeptWeightsAndPlansGiveTheOneShotResultsBitForBit) {
  // Lengths come back in another order, as a search for the next record visits them.
  const int64_t lengths[] = {1, 2, 3, 1000, 1001, 4096, 9973, 1001, 3, 9973, 1000, 4096};
  StartLibKorvexM();
  for (const bool fftw : {false, true}) {
    // A non-zero result means the option could not be set, so that pass is skipped.
    if (korvex_m_setopt(KORVEX_M_OPT_FFTW3, fftw) != 0) continue;
    TKeptLengthTransforms kept;
    // The buffers fit the longest length: 9973 samples give 9973 / 2 + 1 = 4987 bins.
    std::vector<double> weighted(10000);
    std::vector<korvex_m_complex_f64> bins(5001), expectedBins(5001);
    for (const int64_t n : lengths) {
      const std::vector<double> x = SearchTestRecord(n);
      std::vector<double> expected = x;
      ApplyWindowInPlace(expected.data(), uint64_t(n), wtFlatTop, true, 0);
      std::copy(x.begin(), x.end(), weighted.begin());
      kept.WeighFlatTop(weighted.data(), n);
      ASSERT_TRUE(SameBits(weighted.data(), expected.data(), size_t(n) * sizeof(double)))
          << "fftw " << fftw << " n " << n;

      const auto count = uint64_t(n), half = uint64_t(n / 2 + 1);
      // Both variants of a length share one plan, which is why the 7 distinct lengths give a count
      // of 7.
      for (const bool divide : {false, true}) {
        kept.Forward(weighted.data(), n, bins.data(), divide);
        ASSERT_EQ(divide ? korvex_m_dft_divn_f64(weighted.data(), count, expectedBins.data(), half, false)
                         : korvex_m_dft_f64(weighted.data(), count, expectedBins.data(), half),
                  0);
        ASSERT_TRUE(SameBits(bins.data(), expectedBins.data(), half * sizeof(korvex_m_complex_f64)))
            << "fftw " << fftw << " n " << n << " divided " << divide;
      }
    }
    // One plan per length, whatever the order of the visits.
    EXPECT_EQ(kept.PlansCreated(), 7);
  }
  // The option takes no handle, so it would otherwise stay on for later tests in this process.
  korvex_m_setopt(KORVEX_M_OPT_FFTW3, 0);
}

TEST(KeptLengthTransforms, OnlyTheLengthsOfTheLastRecordAreKept) {
  StartLibKorvexM();
  TKeptLengthTransforms kept;
  std::vector<double> x = SearchTestRecord(500);
  std::vector<korvex_m_complex_f64> bins(251);
  const auto visit = [&](std::initializer_list<int64_t> lengths) {
    for (const int64_t n : lengths) kept.Forward(x.data(), n, bins.data(), false);
    kept.ForgetUnused();
  };
  visit({500, 400, 300});
  EXPECT_EQ(kept.PlansCreated(), 3);
  visit({500, 400});
  EXPECT_EQ(kept.PlansCreated(), 3) << "both were kept";
  // The visit before left out 300, so it needs a new plan here and the count goes from 3 to 4.
  visit({300, 500});
  EXPECT_EQ(kept.PlansCreated(), 4) << "300 was let go, 500 kept";
}

}  // namespace
