// SPDX-License-Identifier: GPL-3.0-or-later
// The sine's arguments computed two at a time agree bit for bit with the one-by-one rule, on the
// phases where reducing to a fraction of the cycle is delicate.
#include "siggen/signal_phase.h"
#include "siggen/sine_arguments.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <vector>

namespace {

// Scalar reference for the block routine: it reduces one phase to a fraction of the cycle, then
// maps that fraction linearly to an angle with the slope of the falling or the rising part. The
// test runs the same phases through PhasesToSineArguments and compares each result with this one.
double OneByOneArgument(const TSineShape& shape, double phase) {
  const double p = SinePhaseFraction(phase);
  // The comparison is strict, so a fraction equal to fallingShare, or a NaN, takes the rising
  // line. With the second shape below, 0.25 gives 0.25 * 4.18879 = 1.0472, and 0.75 gives -6.28319
  // + 0.75 * 12.56637 = 3.14159, where both lines meet.
  return shape.fallingShare > p ? p * shape.falling : shape.risingBase + p * shape.rising;
}

TEST(SineArguments, PairsAgreeWithTheOneByOneRuleBitForBit) {
  constexpr double kInf = std::numeric_limits<double>::infinity();
  // Subtracting the floor from -1e-20 rounds to 1, just outside the cycle, and from 2^52 upwards a
  // double has no fraction bits left.
  const std::vector<double> delicate = {0.0,
                                        -0.0,
                                        0.25,
                                        0.5,
                                        0.75,
                                        0.9999999999999999,
                                        1.0,
                                        -1.0,
                                        1.5,
                                        -1.5,
                                        2.5,
                                        -2.5,
                                        3.5,
                                        -0.25,
                                        -1e-20,
                                        -1e-300,
                                        -5e-324,
                                        5e-324,
                                        7.000000000000001,
                                        -7.000000000000001,
                                        0x1p52 - 0.5,
                                        -(0x1p52 - 0.5),
                                        0x1p52 - 1,
                                        0x1p52,
                                        -0x1p52,
                                        0x1p52 + 2,
                                        0x1p53,
                                        1e300,
                                        kInf,
                                        -kInf,
                                        std::numeric_limits<double>::quiet_NaN(),
                                        -std::numeric_limits<double>::quiet_NaN(),
                                        123456.789,
                                        -98765.4321,
                                        1e15 + 0.3,
                                        -1e15 - 0.7};
  // And phases of every magnitude from 2^-60 to 2^60, of both signs.
  std::vector<double> phases = delicate;
  std::mt19937_64 random(20261220);
  std::uniform_real_distribution<double> exponent(-60, 60);
  // Drawing the exponent evenly gives small and large magnitudes equal weight; drawing the phase
  // itself evenly would leave hardly any near zero.
  for (int i = 0; i < 20000; ++i) phases.push_back((i % 2 ? -1 : 1) * std::exp2(exponent(random)));
  // With a falling share of 1, fractions below 1 must take the falling line. The infinite rising
  // terms would give NaN, so a result that mixes in the unused line shows up.
  const TSineShape shapes[] = {{0.5, 6.283185307179586, 0, 6.283185307179586},
                               {0.75, 4.1887902047863905, -6.283185307179586, 12.566370614359172},
                               {1, 3.141592653589793, -kInf, kInf}};
  for (const auto& shape : shapes) {
    // An odd count sends the last phase through the one-by-one tail as well.
    for (size_t count : {phases.size(), phases.size() - 1}) {
      // The call overwrites its array, so each run gets a fresh copy and phases keeps the inputs
      // for the reference.
      std::vector<double> values(phases.begin(), phases.begin() + std::ptrdiff_t(count));
      PhasesToSineArguments(shape, values.data(), int32_t(count));
      for (size_t i = 0; i < count; ++i) {
        const double expected = OneByOneArgument(shape, phases[i]);
        // NaN never equals itself, so only its presence is checked; the bit comparison for the
        // rest also tells -0.0 from 0.0.
        if (std::isnan(expected))
          EXPECT_TRUE(std::isnan(values[i])) << phases[i];
        else
          EXPECT_EQ(std::bit_cast<uint64_t>(values[i]), std::bit_cast<uint64_t>(expected))
              << "phase " << phases[i] << " falling share " << shape.fallingShare;
      }
    }
  }
}

}  // namespace
