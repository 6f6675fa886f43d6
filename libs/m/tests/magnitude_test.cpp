// SPDX-License-Identifier: GPL-3.0-or-later
// The complex magnitude on every processor level against std::hypot, bit for
// bit, over random inputs of every magnitude and the values where the C
// library's hypot changes its way of computing.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

#include "libkorvex-m.h"
#include "processor_levels.h"

namespace {

using korvex_m_test::for_each_level;
using korvex_m_test::Level;

class Magnitude : public korvex_m_test::MathLibrary {};

template <class Real>
std::vector<Real> hypot_edge_values() {
  using L = std::numeric_limits<Real>;
  std::vector<Real> v = {0,        L::denorm_min(), L::min() / 2,   L::min(),    1, 3, L::max() / 2,
                         L::max(), L::infinity(),   L::quiet_NaN(), L::epsilon()};
  if constexpr (sizeof(Real) == 8) {
    // Around the limits of the unscaled range and of the negligible ratio.
    for (double e : {0x1p-511, 0x1p511, 0x1p-54, 0x1p-53, 0x1p-55, 0x1p-565, 0x1p-457}) {
      v.push_back(std::nextafter(e, 0.0));
      v.push_back(e);
      v.push_back(std::nextafter(e, 1e300));
    }
  }
  const size_t n = v.size();
  for (size_t i = 0; i < n; ++i) v.push_back(-v[i]);
  return v;
}

// In groups of four, as the vector forms take them: random bit patterns (every
// exponent, subnormals, infinities, NaNs), and pairs whose magnitudes differ by 0
// to 70 binary orders around a random exponent of the whole range or of a middle
// one, which crosses the branches of the correction step and the limits of the
// unscaled range and of the negligible ratio.
template <class Complex, class Real, class Bits>
std::vector<Complex> random_complex_values(size_t count, uint64_t seed) {
  std::mt19937_64 random(seed);
  std::uniform_real_distribution<Real> mantissa(1, 2);
  const int lowest = std::numeric_limits<Real>::min_exponent;
  const int exponents = std::numeric_limits<Real>::max_exponent - lowest;
  std::vector<Complex> z(count);
  for (size_t i = 0; i < count; ++i) {
    const size_t kind = i / 4 % 4;
    if (kind == 0) {
      z[i] = {std::bit_cast<Real>(static_cast<Bits>(random())), std::bit_cast<Real>(static_cast<Bits>(random()))};
      continue;
    }
    const int e = kind == 1 ? int(random() % unsigned(exponents)) + lowest : int(random() % 601) - 300;
    const int gap = int(random() % 71);
    const Real sx = random() & 1 ? -1 : 1, sy = random() & 1 ? -1 : 1;
    const Real x = sx * std::ldexp(mantissa(random), e), y = sy * std::ldexp(mantissa(random), e - gap);
    z[i] = random() & 1 ? Complex{x, y} : Complex{y, x};
  }
  return z;
}

template <class Complex, class Real>
void append_edge_pairs(std::vector<Complex>& z) {
  const std::vector<Real> edges = hypot_edge_values<Real>();
  for (Real a : edges)
    for (Real b : edges) z.push_back({a, b});
}

template <class Complex, class Real, class Bits>
void expect_hypot_bits(int32_t (*kernel)(const Complex*, Real*, uint64_t), const std::vector<Complex>& z) {
  std::vector<Real> out(z.size());
  for_each_level([&](Level) {
    ASSERT_EQ(kernel(z.data(), out.data(), z.size()), 0);
    size_t mismatches = 0;
    for (size_t i = 0; i < z.size(); ++i) {
      const Real expected = std::hypot(z[i].re, z[i].im);
      if (std::bit_cast<Bits>(out[i]) == std::bit_cast<Bits>(expected)) continue;
      if (++mismatches <= 5)
        ADD_FAILURE() << "hypot(" << z[i].re << ", " << z[i].im << ") = " << expected << ", magnitude " << out[i];
    }
    EXPECT_EQ(mismatches, 0u);
  });
}

TEST_F(Magnitude, DoubleIsStdHypotBitForBit) {
  std::vector<korvex_m_complex_f64> z = random_complex_values<korvex_m_complex_f64, double, uint64_t>(6000000, 92);
  append_edge_pairs<korvex_m_complex_f64, double>(z);
  expect_hypot_bits<korvex_m_complex_f64, double, uint64_t>(korvex_m_magnitude_c64f64, z);
}

TEST_F(Magnitude, FloatIsStdHypotBitForBit) {
  std::vector<korvex_m_complex_f32> z = random_complex_values<korvex_m_complex_f32, float, uint32_t>(4000000, 87);
  append_edge_pairs<korvex_m_complex_f32, float>(z);
  expect_hypot_bits<korvex_m_complex_f32, float, uint32_t>(korvex_m_magnitude_c32f32, z);
}

// Every tail length and an output written over its own input, which a vector
// step may do only where the plain loop would not have overwritten inputs yet.
TEST_F(Magnitude, TailsAndOutputsOverTheInputMatchThePlainLoop) {
  const std::vector<korvex_m_complex_f64> z = random_complex_values<korvex_m_complex_f64, double, uint64_t>(1100, 5);
  for_each_level([&](Level) {
    for (uint64_t n : korvex_m_test::boundary_lengths()) {
      if (n > z.size()) continue;
      for (uint64_t shift : {0, 1, 3, 4, 8, 9}) {
        // The output starts `shift` doubles after the input inside one buffer.
        std::vector<double> buffer(2 * n + shift + 1);
        std::memcpy(buffer.data(), z.data(), n * sizeof z[0]);
        std::vector<double> expected = buffer;
        for (uint64_t i = 0; i < n; ++i) expected[shift + i] = std::hypot(expected[2 * i], expected[2 * i + 1]);
        auto* src = reinterpret_cast<const korvex_m_complex_f64*>(buffer.data());
        ASSERT_EQ(korvex_m_magnitude_c64f64(src, buffer.data() + shift, n), 0);
        for (size_t i = 0; i < buffer.size(); ++i)
          ASSERT_EQ(std::bit_cast<uint64_t>(buffer[i]), std::bit_cast<uint64_t>(expected[i]))
              << "n " << n << " shift " << shift << " index " << i;
      }
    }
  });
}

}  // namespace
