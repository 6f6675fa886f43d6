// SPDX-License-Identifier: GPL-3.0-or-later
// Arithmetic, gain and offset, and absolute value, through the public header.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <limits>
#include <numeric>
#include <vector>

#include "processor_levels.h"
#include "libkorvex-m.h"
#include "test_values.h"

namespace {

using korvex_m_test::for_each_level;
using korvex_m_test::Level;
using korvex_m_test::same_value;

// Must stay as long as operands_b, since check_binary pairs the two lists by index.
template <class T>
std::vector<T> operands_a() {
  const T inf = std::numeric_limits<T>::infinity();
  return {T(1.5), T(-2),    T(0),    T(-0.0),  inf,   -inf, std::numeric_limits<T>::quiet_NaN(),
          T(3),   T(1e-30), T(7.25), T(-1e30), T(0.1)};
}
template <class T>
std::vector<T> operands_b() {
  const T inf = std::numeric_limits<T>::infinity();
  return {T(0.5), T(0), T(-0.0), T(4), T(2), inf, T(1), T(3), T(1e30), T(-3), T(0.3), T(-7)};
}

template <class T>
using BinaryKernel = int32_t (*)(const T*, const T*, T*, uint64_t);
template <class T>
using ConstantKernel = int32_t (*)(const T*, T*, uint64_t, T);

// Ties the float and double kernels of one operation to a scalar reference in the same precision,
// so that the float results are not compared with rounded double ones.
struct BinaryRow {
  const char* name;
  BinaryKernel<float> f32;
  BinaryKernel<double> f64;
  float (*ref32)(float, float);
  double (*ref64)(double, double);
};

// The expression is expanded twice, once over float and once over double parameters, so overloads
// such as std::hypot follow the precision. The lambdas capture nothing and therefore convert to
// the plain function pointers of the row.
#define BINARY_ROW(name, expr)                                                                            \
  {                                                                                                       \
#name, korvex_m_##name##_f32, korvex_m_##name##_f64,                                                  \
        [](float a, float b) -> float { return expr; }, [](double a, double b) -> double { return expr; } \
  }

const BinaryRow kBinaryRows[] = {
    BINARY_ROW(add, a + b),
    BINARY_ROW(sub, a - b),
    BINARY_ROW(mul, a* b),
    BINARY_ROW(div, a / b),
    BINARY_ROW(hypot, std::hypot(a, b)),
    BINARY_ROW(atan2, std::atan2(a, b)),
};

struct ConstantRow {
  const char* name;
  ConstantKernel<float> f32;
  ConstantKernel<double> f64;
  float (*ref32)(float, float);
  double (*ref64)(double, double);
};

// The expression must use the parameter names x and value. Operand order matters: subc is x -
// value while csub is value - x, and divc and cdiv differ in the same way.
#define CONSTANT_ROW(name, expr)                                                                                  \
  {                                                                                                               \
#name, korvex_m_##name##_f32, korvex_m_##name##_f64,                                                          \
        [](float x, float value) -> float { return expr; }, [](double x, double value) -> double { return expr; } \
  }

const ConstantRow kConstantRows[] = {
    CONSTANT_ROW(addc, x + value),           CONSTANT_ROW(subc, x - value), CONSTANT_ROW(mulc, x* value),
    CONSTANT_ROW(divc, x / value),           CONSTANT_ROW(csub, value - x), CONSTANT_ROW(cdiv, value / x),
    CONSTANT_ROW(modc, std::fmod(x, value)),
};

// Every element against the scalar reference, into a separate buffer and in
// place, on a length that has vector steps and a tail.
template <class T, class Kernel, class Ref>
void check_binary(const char* name, Kernel kernel, Ref ref) {
  // Adds the operation's name to failure messages, since one test runs the whole table.
  SCOPED_TRACE(name);
  std::vector<T> a, b;
  // Twelve pairs three times make 36 elements, so a step of eight floats leaves a tail of four.
  // Repeating also moves each pair to other lanes.
  for (int rep = 0; rep < 3; ++rep) {
    for (T x : operands_a<T>()) a.push_back(x);
    for (T x : operands_b<T>()) b.push_back(x);
  }
  std::vector<T> out(a.size());
  ASSERT_EQ(kernel(a.data(), b.data(), out.data(), a.size()), 0);
  for (size_t i = 0; i < a.size(); ++i)
    EXPECT_TRUE(same_value(out[i], ref(a[i], b[i]))) << i << ": " << a[i] << ", " << b[i] << " -> " << out[i];
  // Only the first operand shares its buffer with the output; b stays separate. The results are
  // compared with out, which has already been held against the reference.
  std::vector<T> in_place = a;
  ASSERT_EQ(kernel(in_place.data(), b.data(), in_place.data(), a.size()), 0);
  for (size_t i = 0; i < a.size(); ++i) EXPECT_TRUE(same_value(in_place[i], out[i])) << i;
}

template <class T, class Kernel, class Ref>
void check_constant(const char* name, Kernel kernel, Ref ref) {
  SCOPED_TRACE(name);
  // The constants include both zeros and an infinity, so division by zero and fmod with a zero or
  // infinite divisor are covered.
  for (T value : operands_b<T>()) {
    std::vector<T> src;
    for (int rep = 0; rep < 3; ++rep)
      for (T x : operands_a<T>()) src.push_back(x);
    std::vector<T> dst(src.size());
    ASSERT_EQ(kernel(src.data(), dst.data(), src.size(), value), 0);
    for (size_t i = 0; i < src.size(); ++i)
      EXPECT_TRUE(same_value(dst[i], ref(src[i], value))) << src[i] << " with " << value;
    // Overwrites src, so it has to follow the comparison above that still needs the original
    // inputs. src is rebuilt for the next constant.
    ASSERT_EQ(kernel(src.data(), src.data(), src.size(), value), 0);
    for (size_t i = 0; i < src.size(); ++i) EXPECT_TRUE(same_value(src[i], dst[i])) << i;
  }
}

TEST(ElementwiseArithmetic, MatchesIeeeOperationsInEachPrecision) {
  for (const auto& row : kBinaryRows) {
    check_binary<float>(row.name, row.f32, row.ref32);
    check_binary<double>(row.name, row.f64, row.ref64);
  }
  for (const auto& row : kConstantRows) {
    check_constant<float>(row.name, row.f32, row.ref32);
    check_constant<double>(row.name, row.f64, row.ref64);
  }
}

// A count of zero has to succeed before pointers are looked at, while a positive count with a null
// buffer returns an error and leaves x as it was.
TEST(ElementwiseArithmetic, CountZeroWritesNothingAndNullBuffersFail) {
  float x = 5;
  EXPECT_EQ(korvex_m_add_f32(nullptr, nullptr, nullptr, 0), 0);
  EXPECT_EQ(korvex_m_mulc_f64(nullptr, nullptr, 0, 2.0), 0);
  EXPECT_EQ(korvex_m_add_f32(&x, &x, &x, 0), 0);
  EXPECT_EQ(x, 5);
  EXPECT_EQ(korvex_m_add_f32(&x, nullptr, &x, 1), KORVEX_M_NULLPTR);
  EXPECT_EQ(korvex_m_divc_f32(&x, nullptr, 1, 2.0f), KORVEX_M_NULLPTR);
  EXPECT_EQ(korvex_m_pow2_f64(nullptr, nullptr, 3), KORVEX_M_NULLPTR);
  EXPECT_EQ(x, 5);
}

TEST(ElementwiseArithmetic, OutputStartingAfterItsInputSeesEarlierResults) {
  // A plain loop reads element i after it wrote element i - 1 there.
  for (uint64_t shift : {1, 2, 3, 5}) {
    // The last write lands at index 29 + 5 = 34, inside the 40 elements.
    std::vector<double> buf(40, 0.0);
    buf[0] = 1;
    ASSERT_EQ(korvex_m_addc_f64(buf.data(), buf.data() + shift, 30, 1.0), 0);
    // buf[i] is final by the time a plain loop reads it, so the finished buffer can be checked
    // against itself. With shift 1 the values run 1, 2, 3; a kernel that loaded several inputs
    // ahead would see the old zero in buf[1] and store 1 in buf[2].
    for (uint64_t i = 0; i < 30; ++i) EXPECT_EQ(buf[i + shift], buf[i] + 1.0) << shift << " " << i;
  }
}

TEST(ElementwiseArithmetic, Pow2SquaresEachElement) {
  const std::vector<float> src = {3, -2, 0.5f, -0.0f, 1e20f};
  std::vector<float> dst(src.size());
  ASSERT_EQ(korvex_m_pow2_f32(src.data(), dst.data(), src.size()), 0);
  // 1e20 squared exceeds the float range and becomes infinity. The comparison treats 0 and -0.0 as
  // equal, so it does not check the sign of the zero.
  EXPECT_EQ(dst, (std::vector<float>{9, 4, 0.25f, 0, std::numeric_limits<float>::infinity()}));
}

class GainOffset : public korvex_m_test::MathLibrary {};

// The fused branch rounds once, after the addition; the other rounds the product to T and then the
// sum. The two can differ in the last bits, so the caller must name the form it expects.
template <class T>
T gain_offset_reference(T x, T gain, T offset, bool fused) {
  if (fused) return std::fma(x, gain, offset);
  const T product = x * gain;
  return product + offset;
}

// Inputs whose product needs more than the element's precision, so fused and
// unfused results differ on many elements.
template <class T>
std::vector<T> rounding_sensitive(uint64_t n) {
  std::vector<T> v(n);
  for (uint64_t i = 0; i < n; ++i) v[i] = T(1) + T(i % 97) * std::numeric_limits<T>::epsilon() * 37;
  return v;
}

template <class T>
void check_gain_offset_levels(int32_t (*kernel)(const T*, T*, uint64_t, T, T)) {
  // With x = 1 + 37 eps the exact product is 1 + 42 eps + 185 eps^2. Rounding the product drops
  // the last term, leaving 39 eps after the offset; the fused form keeps it, and the results
  // differ by several units in the last place.
  const T gain = T(1) + std::numeric_limits<T>::epsilon() * 5;
  const T offset = T(-1) - std::numeric_limits<T>::epsilon() * 3;
  for_each_level([&](Level level) {
    const bool fused = level >= Level::Avx2;
    for (uint64_t n : korvex_m_test::boundary_lengths()) {
      // Moves both buffers up by zero to three elements, so the kernels also meet pointers off a
      // vector boundary.
      for (uint64_t start = 0; start < 4; ++start) {
        const std::vector<T> src = rounding_sensitive<T>(n + start);
        // The filler -99 cannot come out of this computation, whose results lie near zero, so any
        // change before start shows up as a stray write.
        std::vector<T> dst(n + start, T(-99));
        ASSERT_EQ(kernel(src.data() + start, dst.data() + start, n, gain, offset), 0);
        for (uint64_t i = 0; i < n; ++i)
          ASSERT_EQ(dst[start + i], gain_offset_reference(src[start + i], gain, offset, fused))
              << "n " << n << " start " << start << " i " << i;
        for (uint64_t i = 0; i < start; ++i) ASSERT_EQ(dst[i], T(-99));
      }
    }
  });
}

TEST_F(GainOffset, EveryLevelRoundsAsItsFormSays) {
  check_gain_offset_levels<float>(korvex_m_mulc_addc_f32);
  check_gain_offset_levels<double>(korvex_m_mulc_addc_f64);
}

// The exact square of 1 + 2^-12 is 1 + 2^-11 + 2^-24. The last term is half a unit in the last
// place of a float and the tie rounds to even, so the unfused form yields 0 and the fused one
// 2^-24.
TEST_F(GainOffset, FusedOnlyAtTheAvx2Level) {
  const float src = 1 + std::ldexp(1.0f, -12);
  const float gain = src;
  const float offset = -(1 + std::ldexp(1.0f, -11));
  for_each_level([&](Level level) {
    float dst = -1;
    ASSERT_EQ(korvex_m_mulc_addc_f32(&src, &dst, 1, gain, offset), 0);
    const bool fused = level >= Level::Avx2;
    EXPECT_EQ(dst, fused ? std::ldexp(1.0f, -24) : 0.0f);
  });
}

// The fused form needs both "Use AVX2" and "Use FMA3"; AVX-512 alone does not
// select it.
TEST_F(GainOffset, FusedFormNeedsAvx2AndFma3Together) {
  // Zero until the library reports otherwise, so an option that is not reported as on leads to a
  // skip.
  int32_t avx2 = 0, fma3 = 0;
  korvex_m_getopt(KORVEX_M_OPT_AVX2, &avx2);
  korvex_m_getopt(KORVEX_M_OPT_FMA3, &fma3);
  if (!avx2 || !fma3) GTEST_SKIP() << "no AVX2 with FMA3 on this processor";
  const float src = 1 + std::ldexp(1.0f, -12);
  const float offset = -(1 + std::ldexp(1.0f, -11));
  // One option is off at a time and is switched back on before the next round, so each is shown to
  // be necessary by itself. Switching back to 1 is right because both were found on above.
  for (uint32_t off : {KORVEX_M_OPT_AVX2, KORVEX_M_OPT_FMA3}) {
    korvex_m_setopt(off, 0);
    float dst = -1;
    ASSERT_EQ(korvex_m_mulc_addc_f32(&src, &dst, 1, src, offset), 0);
    EXPECT_EQ(dst, 0.0f) << "option " << off << " off";
    korvex_m_setopt(off, 1);
  }
}

TEST_F(GainOffset, OverlappingOutputMatchesThePlainLoopOnEveryLevel) {
  for_each_level([&](Level level) {
    const bool fused = level >= Level::Avx2;
    // The shifts lie on and around multiples of 4, 8 and 16, where overlap handling by vector
    // width would change. The largest reaches index 249 + 17 = 266 of 300.
    for (uint64_t shift : {1, 2, 3, 4, 7, 8, 9, 16, 17}) {
      std::vector<double> buf = rounding_sensitive<double>(300), expected = buf;
      // Must run forward and read from expected itself: from i = shift on, its inputs are earlier
      // outputs.
      for (uint64_t i = 0; i < 250; ++i)
        expected[i + shift] = gain_offset_reference(expected[i], 1.0000001, -0.5, fused);
      ASSERT_EQ(korvex_m_mulc_addc_f64(buf.data(), buf.data() + shift, 250, 1.0000001, -0.5), 0);
      // Compares the whole buffer, so writes beyond the output range are caught as well as wrong
      // results.
      ASSERT_EQ(buf, expected) << "output " << shift << " after input";
    }
  });
}

class AbsoluteValue : public korvex_m_test::MathLibrary {};

// Works on bit patterns throughout, because a NaN never compares equal to itself and its payload
// must survive.
template <class T, class Bits>
void check_abs_levels(int32_t (*kernel)(const T*, T*, uint64_t)) {
  for_each_level([&](Level) {
    for (uint64_t n : korvex_m_test::boundary_lengths()) {
      for (uint64_t start = 0; start < 4; ++start) {
        std::vector<Bits> bits(n + start);
        // Every sign and exponent class, NaNs with payloads included.
        for (uint64_t i = 0; i < bits.size(); ++i)
          bits[i] = static_cast<Bits>(0x9E3779B97F4A7C15ull * (i + 1)) ^ (Bits{1} << (sizeof(Bits) * 8 - 1));
        std::vector<T> src(bits.size()), dst(bits.size());
        for (uint64_t i = 0; i < bits.size(); ++i) src[i] = std::bit_cast<T>(bits[i]);
        ASSERT_EQ(kernel(src.data() + start, dst.data() + start, n), 0);
        // The mask is all ones shifted right by one, 0x7FFFFFFF for float, so the expected value
        // differs from the input in the sign bit at most.
        for (uint64_t i = start; i < n + start; ++i)
          ASSERT_EQ(std::bit_cast<Bits>(dst[i]), bits[i] & (~Bits{0} >> 1)) << n << " " << i;
        // Runs last because it destroys src; the expected bits are already confirmed in dst.
        ASSERT_EQ(kernel(src.data() + start, src.data() + start, n), 0);  // in place
        for (uint64_t i = start; i < n + start; ++i)
          ASSERT_EQ(std::bit_cast<Bits>(src[i]), std::bit_cast<Bits>(dst[i]));
      }
    }
  });
}

TEST_F(AbsoluteValue, ClearsOnlyTheSignBitOnEveryLevel) {
  check_abs_levels<float, uint32_t>(korvex_m_abs_f32);
  check_abs_levels<double, uint64_t>(korvex_m_abs_f64);
}

TEST_F(AbsoluteValue, NegativeZeroAndSignedNan) {
  const double nan_with_sign = std::bit_cast<double>(0xFFF8000000001234ull);
  const double src[] = {-0.0, nan_with_sign, -3.5};
  double dst[3];
  ASSERT_EQ(korvex_m_abs_f64(src, dst, 3), 0);
  // Compared as bits because -0.0 == 0.0 would hold even if the sign had been kept.
  EXPECT_EQ(std::bit_cast<uint64_t>(dst[0]), 0u);
  EXPECT_EQ(std::bit_cast<uint64_t>(dst[1]), 0x7FF8000000001234ull);
  EXPECT_EQ(dst[2], 3.5);
  EXPECT_EQ(korvex_m_abs_f32(nullptr, nullptr, 0), 0);
  EXPECT_EQ(korvex_m_abs_f32(nullptr, nullptr, 4), KORVEX_M_NULLPTR);
}

TEST_F(AbsoluteValue, OverlappingOutputMatchesThePlainLoopOnEveryLevel) {
  for_each_level([&](Level) {
    for (uint64_t shift : {1, 3, 8, 15, 16, 17}) {
      std::vector<float> buf(200, 1.0f);
      buf[0] = -2.0f;
      // Distinct negative magnitudes make a value taken from the wrong index visible, as well as a
      // sign left in place.
      for (size_t i = 1; i < buf.size(); ++i) buf[i] = -float(i);
      std::vector<float> expected = buf;
      // With shift 1 the leading -2 spreads as 2 through index 150. A kernel reading ahead of its
      // own writes would put 1 at index 2, from the original -1.
      for (uint64_t i = 0; i < 150; ++i) expected[i + shift] = std::fabs(expected[i]);
      ASSERT_EQ(korvex_m_abs_f32(buf.data(), buf.data() + shift, 150), 0);
      ASSERT_EQ(buf, expected) << shift;
    }
  });
}

}  // namespace
