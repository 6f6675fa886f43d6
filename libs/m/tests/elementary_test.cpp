// SPDX-License-Identifier: GPL-3.0-or-later
// Elementary functions, complex magnitude and phase, unwrapping, the
// exponential fit and the error function, through the public header.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>
#include <vector>

#include "libkorvex-m.h"
#include "test_values.h"

namespace {

using korvex_m_test::same_value;

// Shape of the one-input kernels: source, destination and element count in, a status of 0 on
// success out.
template <class T>
using UnaryKernel = int32_t (*)(const T*, T*, uint64_t);

// Pairs both precisions of a kernel with the standard function it must reproduce. The references
// are plain function pointers, so the lambdas that fill them cannot capture anything.
struct UnaryRow {
  const char* name;
  UnaryKernel<float> f32;
  UnaryKernel<double> f64;
  float (*ref32)(float);
  double (*ref64)(double);
};

// The f32 kernels use the single-precision functions (sinf, ...).
#define UNARY_ROW(name)                                                                                \
  {                                                                                                    \
#name, korvex_m_##name##_f32, korvex_m_##name##_f64,                                               \
        [](float x) -> float { return std::name(x); }, [](double x) -> double { return std::name(x); } \
  }

const UnaryRow kUnaryRows[] = {
    UNARY_ROW(sqrt), UNARY_ROW(cbrt),  UNARY_ROW(exp),   UNARY_ROW(exp2),  UNARY_ROW(sin),  UNARY_ROW(cos),
    UNARY_ROW(tan),  UNARY_ROW(asin),  UNARY_ROW(acos),  UNARY_ROW(atan),  UNARY_ROW(sinh), UNARY_ROW(cosh),
    UNARY_ROW(tanh), UNARY_ROW(asinh), UNARY_ROW(acosh), UNARY_ROW(atanh),
};

// Inputs chosen to reach the edges of several functions at once. -0.75 is outside the domain of
// sqrt, 2.5 is outside that of asin, and 100 overflows exp in f32 (about 2.7e43) but not in f64.
// Signed zero, infinity and NaN pass through every kernel too, so results cannot be compared with
// plain equality: a NaN never equals itself.
template <class T>
std::vector<T> samples() {
  return {T(0),
          T(-0.0),
          T(0.25),
          T(-0.75),
          T(1),
          T(2.5),
          T(-4),
          T(100),
          std::numeric_limits<T>::infinity(),
          std::numeric_limits<T>::quiet_NaN(),
          T(1e-7)};
}

// Runs a kernel twice, first into a separate buffer and then in place. A failed ASSERT leaves only
// this helper, so the caller's loop still goes on to the next row; the trace puts the function
// name into each failure message.
template <class T, class Kernel, class Ref>
void check_unary(const char* name, Kernel kernel, Ref ref) {
  SCOPED_TRACE(name);
  std::vector<T> src = samples<T>(), dst(src.size());
  ASSERT_EQ(kernel(src.data(), dst.data(), src.size()), 0);
  for (size_t i = 0; i < src.size(); ++i) EXPECT_TRUE(same_value(dst[i], ref(src[i]))) << src[i] << " -> " << dst[i];
  // This call overwrites the inputs, so the reference can no longer be computed from src. The
  // in-place result is compared with dst instead, which the loop above has already checked.
  ASSERT_EQ(kernel(src.data(), src.data(), src.size()), 0);
  for (size_t i = 0; i < src.size(); ++i) EXPECT_TRUE(same_value(src[i], dst[i]));
}

TEST(ElementaryFunctions, EqualTheMathLibraryOfEachPrecision) {
  for (const auto& row : kUnaryRows) {
    check_unary<float>(row.name, row.f32, row.ref32);
    check_unary<double>(row.name, row.f64, row.ref64);
  }
  // Null pointers are accepted as long as the count is zero; with one element to process the same
  // call reports the null.
  EXPECT_EQ(korvex_m_sqrt_f32(nullptr, nullptr, 0), 0);
  EXPECT_EQ(korvex_m_sqrt_f32(nullptr, nullptr, 1), KORVEX_M_NULLPTR);
}

TEST(ElementaryFunctions, SqrtOfNegativeIsNan) {
  const double src = -4;
  double dst = 0;
  // An argument outside the domain is a NaN in the output, not an error status.
  ASSERT_EQ(korvex_m_sqrt_f64(&src, &dst, 1), 0);
  EXPECT_TRUE(std::isnan(dst));
}

TEST(ElementaryFunctions, SinCosFillBothOutputs) {
  std::vector<float> src = samples<float>(), s(src.size()), c(src.size());
  ASSERT_EQ(korvex_m_sincos_f32(src.data(), s.data(), c.data(), src.size()), 0);
  for (size_t i = 0; i < src.size(); ++i) {
    // src holds floats, so std::sin and std::cos pick their single-precision overloads and the
    // comparison is with a float result, not a rounded double.
    EXPECT_TRUE(same_value(s[i], std::sin(src[i])));
    EXPECT_TRUE(same_value(c[i], std::cos(src[i])));
  }
  // The sine may go to the input buffer itself.
  ASSERT_EQ(korvex_m_sincos_f32(src.data(), src.data(), c.data(), src.size()), 0);
  // The inputs are gone by now; s still holds the sines of the original samples from the first
  // call.
  for (size_t i = 0; i < src.size(); ++i) EXPECT_TRUE(same_value(src[i], s[i]));
  EXPECT_EQ(korvex_m_sincos_f64(nullptr, nullptr, nullptr, 0), 0);
  double x = 1, y;
  // Only the cosine output is null, which is enough for the call to be refused.
  EXPECT_EQ(korvex_m_sincos_f64(&x, &y, nullptr, 1), KORVEX_M_NULLPTR);
}

TEST(ElementaryFunctions, LogarithmIsRoundedBeforeTheFactor) {
  const std::vector<float> src = {0.1f, 2, 1000, 7};
  std::vector<float> dst(src.size());
  ASSERT_EQ(korvex_m_log10_f32(src.data(), dst.data(), src.size(), 20.0f), 0);
  for (size_t i = 0; i < src.size(); ++i) {
    // Storing the logarithm in a float fixes the rounding point: log first, then the product. For
    // 1000 that is 3 and then 60. Doing both steps in double and rounding once could differ in the
    // last bit, which the exact comparison would report.
    const float l = std::log10(src[i]);
    EXPECT_EQ(dst[i], l * 20.0f);
  }
  double ln = 0, l2 = 0;
  const double e2 = std::exp(2.0), eight = 8;
  ASSERT_EQ(korvex_m_log_f64(&e2, &ln, 1, 3.0), 0);
  ASSERT_EQ(korvex_m_log2_f64(&eight, &l2, 1, 0.5), 0);
  EXPECT_EQ(ln, std::log(e2) * 3.0);
  // log2(8) is 3, and 3 times the factor 0.5 is exactly 1.5, so no tolerance is needed.
  EXPECT_EQ(l2, 1.5);
}

TEST(ElementaryFunctions, LogToAnyBaseUsesOneFactorPerCall) {
  const std::vector<double> src = {0.5, 10, 123.456, 1e-9};
  std::vector<double> dst(src.size());
  ASSERT_EQ(korvex_m_logn_f64(src.data(), dst.data(), src.size(), 10, 20), 0);
  // The base and the scale fold into one factor, 20 / ln(10), about 8.686. An input of 10 then
  // gives ln(10) times that, about 20.
  const double k = 20 / std::log(10.0);
  for (size_t i = 0; i < src.size(); ++i) {
    // Exact against the same sequence of operations, but only near the direct log10 route below,
    // because the two routes round at different points.
    EXPECT_EQ(dst[i], std::log(src[i]) * k);
    EXPECT_NEAR(dst[i], 20 * std::log10(src[i]), 1e-12 * std::fabs(dst[i]) + 1e-12);
  }
  // Base 1: the factor is infinite, so every output is infinite or NaN.
  ASSERT_EQ(korvex_m_logn_f64(src.data(), dst.data(), src.size(), 1, 20), 0);
  for (double d : dst) EXPECT_FALSE(std::isfinite(d));
  EXPECT_EQ(korvex_m_logn_f32(nullptr, nullptr, 0, 1, 1), 0);
}

TEST(ElementaryFunctions, PowTakesADoubleExponent) {
  const float four = 4;
  float root = 0;
  ASSERT_EQ(korvex_m_pow_f32(&four, &root, 1, 0.5), 0);
  EXPECT_EQ(root, 2.0f);
  // The f32 form works in double: 3^(1/3) rounded once to f32.
  const float three = 3;
  float r = 0;
  ASSERT_EQ(korvex_m_pow_f32(&three, &r, 1, 1.0 / 3.0), 0);
  // 1/3 has no exact binary form, so narrowing the exponent to float before the power could change
  // the result. The expected value therefore keeps both arguments in double and casts only at the
  // end.
  EXPECT_EQ(r, static_cast<float>(std::pow(3.0, 1.0 / 3.0)));
  // A negative base is allowed here because the exponent is a whole number: (-8)^3 is -512. The
  // three results are exactly representable.
  const double src[] = {2, -8, 0};
  double dst[3];
  ASSERT_EQ(korvex_m_pow_f64(src, dst, 3, 3.0), 0);
  EXPECT_EQ(dst[0], 8);
  EXPECT_EQ(dst[1], -512);
  EXPECT_EQ(dst[2], 0);
}

TEST(ComplexSpectra, MagnitudeAndPhase) {
  // The second and third values differ only in the sign of their zero imaginary part, yet their
  // phases are +pi and -pi. The sign of zero must therefore survive until the arctangent. The
  // first value is the 3-4-5 triangle.
  const korvex_m_complex_f64 z[] = {{3, 4}, {-1, 0.0}, {-1, -0.0}, {0, -2}};
  double mag[4], phase[4];
  ASSERT_EQ(korvex_m_magnitude_c64f64(z, mag, 4), 0);
  ASSERT_EQ(korvex_m_atan2_c64f64(z, phase, 4), 0);
  EXPECT_EQ(mag[0], 5);
  EXPECT_EQ(mag[3], 2);
  EXPECT_EQ(phase[1], std::numbers::pi);
  EXPECT_EQ(phase[2], -std::numbers::pi);
  EXPECT_EQ(phase[3], -std::numbers::pi / 2);
  // 1e30 squared is 1e60, far above the largest float (about 3.4e38), although the magnitude
  // itself, about 1.41e30, fits.
  const korvex_m_complex_f32 w[] = {{3, 4}, {1e30f, 1e30f}};
  float mag32[2];
  ASSERT_EQ(korvex_m_magnitude_c32f32(w, mag32, 2), 0);
  EXPECT_EQ(mag32[0], 5.0f);
  EXPECT_EQ(mag32[1], std::hypot(1e30f, 1e30f));  // no overflow of the squares
  EXPECT_EQ(korvex_m_atan2_c32f32(nullptr, nullptr, 0), 0);
  EXPECT_EQ(korvex_m_atan2_c32f32(w, nullptr, 2), KORVEX_M_NULLPTR);
}

TEST(Unwrap, FirstCallStartsFromItsFirstSample) {
  const double src[] = {3.0, -3.0};
  double dst[2];
  // A NaN state means that there is no previous sample, so the first output is the first input
  // unchanged.
  double state = std::numeric_limits<double>::quiet_NaN();
  ASSERT_EQ(korvex_m_unwrap_f64(src, dst, 2, &state), 0);
  EXPECT_EQ(dst[0], 3.0);
  // The step from 3 to -3 is -6, which is below -pi, so one full turn is added: -3 + 6.2832 =
  // 3.2832. The state then holds this last output, not the wrapped input.
  EXPECT_EQ(dst[1], 3.2831853071795862);
  EXPECT_EQ(state, 3.2831853071795862);
  // The next block continues from the state.
  const double next = -3.0;
  double out = 0;
  ASSERT_EQ(korvex_m_unwrap_f64(&next, &out, 1, &state), 0);
  EXPECT_EQ(out, 3.2831853071795862);
}

// Steps of +pi and -pi are equally short ways round, so a tie rule is needed: neither is shifted
// by a turn. From state 0, an input of pi stays pi and -pi stays -pi.
TEST(Unwrap, AJumpOfExactlyPiKeepsItsDirection) {
  struct Case {
    double state, input, expected;
  };
  const Case cases[] = {{0, std::numbers::pi, std::numbers::pi}, {0, -std::numbers::pi, -std::numbers::pi}};
  for (const auto& c : cases) {
    double state = c.state, out = 0;
    ASSERT_EQ(korvex_m_unwrap_f64(&c.input, &out, 1, &state), 0);
    EXPECT_EQ(out, c.expected) << c.input;
  }
}

TEST(Unwrap, BlocksGiveTheSameResultAsOneCall) {
  std::vector<float> wrapped(500);
  // i * i % 101 hops irregularly between 0 and 100, giving phases up to 37 radians, and remainder
  // folds them into about -pi to pi. The result has many wraps in both directions.
  for (size_t i = 0; i < wrapped.size(); ++i) wrapped[i] = std::remainder(0.37f * float(i * i % 101), 6.2831853f);
  std::vector<float> whole(wrapped.size()), blocks(wrapped.size());
  float state = std::numeric_limits<float>::quiet_NaN();
  ASSERT_EQ(korvex_m_unwrap_f32(wrapped.data(), whole.data(), whole.size(), &state), 0);
  // The first run left its last sample in the state. Without this reset the first block would
  // continue from there and could come out shifted by whole turns.
  state = std::numeric_limits<float>::quiet_NaN();
  for (size_t at = 0; at < wrapped.size(); at += 77) {
    // 500 is not a multiple of 77: six full blocks cover 462 samples and the last one takes the
    // remaining 38.
    const size_t n = std::min<size_t>(77, wrapped.size() - at);
    ASSERT_EQ(korvex_m_unwrap_f32(wrapped.data() + at, blocks.data() + at, n, &state), 0);
  }
  EXPECT_EQ(whole, blocks);
  for (size_t i = 1; i < whole.size(); ++i) {
    // The limit lies slightly above pi to leave room for float rounding in steps of almost half a
    // turn.
    EXPECT_LE(std::fabs(whole[i] - whole[i - 1]), 3.1416f) << i;
    // Unwrapping may only add whole turns, so the difference from the input divided by 2 pi must
    // be close to an integer.
    const double turns = (double(whole[i]) - wrapped[i]) / 6.283185307179586;
    EXPECT_NEAR(turns, std::round(turns), 1e-3) << i;
  }
  // In place gives the same as a separate output.
  std::vector<float> in_place = wrapped;
  state = std::numeric_limits<float>::quiet_NaN();
  ASSERT_EQ(korvex_m_unwrap_f32(in_place.data(), in_place.data(), in_place.size(), &state), 0);
  EXPECT_EQ(in_place, whole);
}

TEST(Unwrap, CountZeroReadsNothing) {
  double state = 1.5;
  EXPECT_EQ(korvex_m_unwrap_f64(nullptr, nullptr, 0, &state), 0);
  EXPECT_EQ(state, 1.5);
  // With a count of zero even the state pointer may be null; with one sample it is required.
  EXPECT_EQ(korvex_m_unwrap_f64(nullptr, nullptr, 0, nullptr), 0);
  const double x = 1;
  double y;
  EXPECT_EQ(korvex_m_unwrap_f64(&x, &y, 1, nullptr), KORVEX_M_NULLPTR);
}

TEST(FitExp, RecoversAmplitudeAndRate) {
  const double e = std::numbers::e;
  // The model is amplitude * e^(rate * i), with the index i counted from 0. The values 2, 2e and
  // 2e^2 therefore give amplitude 2 and rate 1.
  const double values[] = {2, 2 * e, 2 * e * e};
  double amplitude = 0, rate = 0;
  ASSERT_EQ(korvex_m_fit_exp_f64(values, 3, &amplitude, &rate), 0);
  EXPECT_NEAR(amplitude, 2, 1e-12);
  EXPECT_NEAR(rate, 1, 1e-12);
  double only_rate = 0;
  // The amplitude output may be null when only the rate is wanted, and leaving it out must not
  // change the rate.
  ASSERT_EQ(korvex_m_fit_exp_f64(values, 3, nullptr, &only_rate), 0);
  EXPECT_EQ(only_rate, rate);
}

TEST(FitExp, NonPositiveValueFailsWithoutWriting) {
  const double values[] = {2, 0, 3};
  // The 7s are markers: if a failing call wrote to either output, the comparisons below would show
  // it.
  double amplitude = 7, rate = 7;
  EXPECT_EQ(korvex_m_fit_exp_f64(values, 3, &amplitude, &rate), KORVEX_M_FAILED);
  EXPECT_EQ(amplitude, 7);
  EXPECT_EQ(rate, 7);
  const double negative[] = {1, -1};
  EXPECT_EQ(korvex_m_fit_exp_f64(negative, 2, &amplitude, &rate), KORVEX_M_FAILED);
}

// One point does not determine a rate, so the call succeeds and returns NaN. This differs from a
// zero or negative value, whose logarithm is unusable and which yields a failure status.
TEST(FitExp, TooFewValuesOrNanGiveNan) {
  double amplitude = 0, rate = 0;
  const double one = 5;
  ASSERT_EQ(korvex_m_fit_exp_f64(&one, 1, &amplitude, &rate), 0);
  EXPECT_TRUE(std::isnan(amplitude));
  EXPECT_TRUE(std::isnan(rate));
  ASSERT_EQ(korvex_m_fit_exp_f64(nullptr, 0, &amplitude, &rate), 0);
  const double with_nan[] = {1, std::numeric_limits<double>::quiet_NaN(), 3};
  ASSERT_EQ(korvex_m_fit_exp_f64(with_nan, 3, &amplitude, &rate), 0);
  EXPECT_TRUE(std::isnan(amplitude));
  EXPECT_EQ(korvex_m_fit_exp_f64(nullptr, 2, &amplitude, &rate), KORVEX_M_NULLPTR);
}

TEST(ErrorFunction, EqualsTheMathLibrary) {
  for (double x : {-3.0, -0.5, 0.0, 0.3, 1.0, 6.0}) {
    EXPECT_EQ(korvex_m_erf_f64(x), std::erf(x));
    // 0.3 is not exact in binary, so both sides take the same float argument, and std::erf then
    // resolves to its float overload.
    EXPECT_EQ(korvex_m_erf_f32(float(x)), std::erf(float(x)));
  }
  EXPECT_TRUE(std::isnan(korvex_m_erf_f64(std::numeric_limits<double>::quiet_NaN())));
}

}  // namespace
