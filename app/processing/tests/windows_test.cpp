/*
 * Compares the window functions with formulas written out here, sample by sample, both plain and
 * normalised. Shapes() pairs each tapering window with its formula and expected normalisation
 * factor, and the first test feeds a row of ones through ApplyWindow so that the output is the
 * window itself. The other tests cover working in place, inputs that leave the data alone, factors
 * where the formula breaks down, and the mapping between stored numbers and window types.
 */
#include "processing/fourier/windows.h"

#include "arrays/lib_korvex_m.h"

#include "libkorvex-m.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <numbers>
#include <vector>

namespace {

using std::cos;
constexpr double kPi = std::numbers::pi;

struct Shape {
  TWindowType type;
  std::function<double(double n, double N)> w;
  // What the plain window is multiplied by when normalised. For the cosine windows it is 1 over
  // the constant term, such as 1 / 0.54 = 1.85185 for Hamming, and not 1 over the mean of the 16
  // samples.
  double factor;
};

// Dividing by N - 1 puts the first sample at phase 0 and the last at 2 pi, so the windows are
// symmetric; N must exceed 1.
double U(double n, double N) { return 2 * kPi * n / (N - 1); }

const std::vector<Shape>& Shapes() {
  static const std::vector<Shape> shapes = {
      {wtHanning, [](double n, double N) { return 0.5 * (1 - cos(U(n, N))); }, 2},
      {wtHamming, [](double n, double N) { return 0.54 - 0.46 * cos(U(n, N)); }, 1.8518518518518516},
      {wtWelch,
       [](double n, double N) {
         const double c = (N - 1) / 2;
         return 1 - std::pow((n - c) / c, 2);
       },
       1.5},
      {wtBlackman, [](double n, double N) { return 0.42 - 0.5 * cos(U(n, N)) + 0.08 * cos(2 * U(n, N)); },
       2.380952380952381},
      {wtBlackmanHarris,
       [](double n, double N) {
         const double u = U(n, N);
         return 0.35875 - 0.48829 * cos(u) + 0.14128 * cos(2 * u) - 0.01168 * cos(3 * u);
       },
       2.787456445993031},
      {wtFlatTop,
       [](double n, double N) {
         const double u = U(n, N);
         return 0.21557895 - 0.41663158 * cos(u) + 0.277263158 * cos(2 * u) - 0.083578947 * cos(3 * u) +
                0.006947368 * cos(4 * u);
       },
       4.638671818375588},
      {wtNuttall,
       [](double n, double N) {
         const double u = U(n, N);
         return 0.355768 - 0.487396 * cos(u) + 0.144232 * cos(2 * u) - 0.012604 * cos(3 * u);
       },
       2.8108205347304986},
      {wtBlackmanNuttall,
       [](double n, double N) {
         const double u = U(n, N);
         return 0.3635819 - 0.4891775 * cos(u) + 0.1365995 * cos(2 * u) - 0.0106411 * cos(3 * u);
       },
       2.7504119429487552},
      {wtBartlett,
       [](double n, double N) {
         const double c = (N - 1) / 2;
         return 1 - std::abs((n - c) / c);
       },
       16.0 / 7},
      {wtParzen,
       [](double n, double N) {
         // The distance is scaled by N / 2 and not by c, so the ends stay above 0: for 16 samples
         // d is 7.5 / 8 = 0.9375 there and the value 2 * 0.0625^3, about 0.0005.
         const double c = (N - 1) / 2, d = std::abs(n - c) / (N / 2);
         const bool outer = n < std::floor(N / 4) || n > N - 1 - std::floor(N / 4);
         return outer ? 2 * std::pow(1 - d, 3) : 1 - 6 * d * d * (1 - d);
       },
       2.6666666666666665},
      {wtGaussian,
       [](double n, double N) {
         const double c = (N - 1) / 2;
         // The 2.5 is the alpha the shape test passes to ApplyWindow, so change both together. At
         // either end the value is exp(-3.125), about 0.044.
         return std::exp(-2 * 2.5 * 2.5 * (n - c) * (n - c) / ((N - 1) * (N - 1)));
       },
       std::numbers::sqrt2 * 2.5 / (std::erf(2.5 / std::numbers::sqrt2) * std::sqrt(kPi))},
  };
  return shapes;
}

TEST(Windows, ShapeSamplesAsTheFormulasSay) {
  // The length is fixed because the Bartlett factor depends on it: 16 / (16 / 2 - 1) is the 16 / 7
  // in the table.
  const double N = 16;
  std::vector<double> ones(16, 1.0);
  for (const auto& s : Shapes()) {
    for (bool normalise : {false, true}) {
      std::vector<double> out(16);
      ApplyWindow(ones.data(), out.data(), 16, s.type, normalise, 2.5);
      for (int n = 0; n < 16; ++n)
        EXPECT_NEAR(out[size_t(n)], s.w(n, N) * (normalise ? s.factor : 1), 1e-9) << int(s.type) << " n " << n;
    }
    EXPECT_NEAR(WindowNormalisationFactor(s.type, 16, 2.5), s.factor, 1e-12) << int(s.type);
  }
}

TEST(Windows, WindowInPlaceScalesTheSamples) {
  std::vector<double> data(8, 2.0);
  ApplyWindowInPlace(data.data(), 8, wtHanning, false, 0);
  EXPECT_DOUBLE_EQ(data[0], 0);
  EXPECT_NEAR(data[4], 2 * 0.5 * (1 - cos(U(4, 8))), 1e-15);
}

// Normalisation is on throughout and still changes nothing. An unknown type leaves the nines in
// the destination, while the rectangle copies the source there.
TEST(Windows, NothingHappensWithoutCountRectangleInPlaceOrUnknownType) {
  std::vector<double> src = {1, 2, 3}, dst = {9, 9, 9};
  ApplyWindow(src.data(), dst.data(), 0, wtHanning, true, 0);
  EXPECT_EQ(dst, (std::vector<double>{9, 9, 9}));
  ApplyWindow(src.data(), dst.data(), 3, TWindowType(12), true, 0);
  EXPECT_EQ(dst, (std::vector<double>{9, 9, 9}));
  ApplyWindow(src.data(), dst.data(), 3, wtRectangle, true, 0);
  EXPECT_EQ(dst, src);
  ApplyWindowInPlace(src.data(), 3, wtRectangle, true, 0);
  EXPECT_EQ(src, (std::vector<double>{1, 2, 3}));
}

TEST(Windows, NormalisationFactorsOfTheFixedTable) {
  EXPECT_EQ(WindowNormalisationFactor(wtWelch, 100, 0), 1.5);
  EXPECT_EQ(WindowNormalisationFactor(wtRectangle, 100, 0), 1);
  EXPECT_EQ(WindowNormalisationFactor(TWindowType(12), 100, 0), 1);
  EXPECT_DOUBLE_EQ(WindowNormalisationFactor(wtBartlett, 10, 0), 2.5);
}

// The factor of N / (N/2 - 1) and of the Gaussian's alpha / erf(alpha) has no value at these
// inputs; 1 is what the math library scales those windows by, so both agree and stay finite.
TEST(Windows, NormalisationFactorIsOneWhereTheFormulaHasNoValue) {
  struct Case {
    TWindowType type;
    uint64_t count;
    double alpha;
  };
  // Two samples divide by 2 / 2 - 1 = 0, and an alpha of 0 gives 0 / 0.
  const Case cases[] = {{wtBartlett, 2, 0}, {wtBartlett, 1, 0}, {wtGaussian, 16, 0}};
  for (const auto& c : cases) {
    EXPECT_EQ(WindowNormalisationFactor(c.type, c.count, c.alpha), 1) << int(c.type) << " " << c.count;
    std::vector<double> ones(c.count, 1.0), plain(c.count), normalised(c.count);
    ApplyWindow(ones.data(), plain.data(), c.count, c.type, false, c.alpha);
    ApplyWindow(ones.data(), normalised.data(), c.count, c.type, true, c.alpha);
    for (size_t n = 0; n < c.count; ++n)
      EXPECT_DOUBLE_EQ(normalised[n], plain[n] * WindowNormalisationFactor(c.type, c.count, c.alpha));
  }
}

// Stored numbers without a window, such as 12 and -1, become the rectangle; in the other direction
// an unknown enumerator is stored as 0.
TEST(Windows, StoredValuesMapUnknownToRectangle) {
  EXPECT_EQ(WindowTypeToFourierWindow(12), wtRectangle);
  EXPECT_EQ(WindowTypeToFourierWindow(-1), wtRectangle);
  EXPECT_EQ(WindowTypeToFourierWindow(5), wtWelch);
  EXPECT_EQ(FourierWindowToWindowType(wtGaussian), 11);
  EXPECT_EQ(FourierWindowToWindowType(TWindowType(200)), 0);
  EXPECT_STREQ(WindowTypeTraceName(wtBlackmanHarris), "Blackman-Harris");
}

}  // namespace
