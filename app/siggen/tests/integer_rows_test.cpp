// SPDX-License-Identifier: GPL-3.0-or-later
// The integer rows: range set-up and write-back, saturation fill, signal type dispatch and the
// store rule.
#include "core/objects/exception.h"
#include "arrays/data_exceptions.h"
#include "objectmodel/values/math_errors.h"
#include "signal_test_support.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// A square at amplitude 0 stores its offset, so the bounds show as the stored limits.
struct RangeCase {
  TKXVarType out;
  double rangeMin, rangeMax;
  double wantMin, wantMax;       // written back (unchanged when no range is given)
  double offsetLow, offsetHigh;  // an offset far below and far above: stored as the bounds
  int64_t lower, upper;
};
// Fractional ends move inwards to whole numbers: 10.2..99.7 becomes 11..99. Ends outside the
// element type are cut to its limits, so 3e9 becomes 32767 for vtInt16. A pair of zeros means that
// no range is set: the full type limits apply and the pair is left as given. In the last row
// 0..0.5 is a set range, so it shrinks to 0..0 and everything is stored as 0.
const RangeCase kRanges[] = {
    {vtUInt8, 0, 0, 0, 0, -1e6, 1e6, 0, 255},
    {vtInt16, -0.0, 0, -0.0, 0, -1e6, 1e6, -32768, 32767},
    {vtInt8, 0, 100, 0, 100, -1e6, 1e6, 0, 100},
    {vtUInt8, 10.2, 99.7, 11, 99, -1e6, 1e6, 11, 99},
    {vtInt8, -1000, 1000, -128, 127, -1e6, 1e6, -128, 127},
    {vtUInt32, 1e9, 3e9, 1e9, 3e9, -1e12, 1e12, 1000000000, 3000000000},
    {vtInt16, 0, 3e9, 0, 32767, -1e12, 1e12, 0, 32767},
    {vtInt32, -3e9, 0, -2147483648.0, 0, -1e12, 1e12, -2147483648LL, 0},
    {vtUInt8, 0, 0.5, 0, 0, -1e6, 1e6, 0, 0},
};

TEST(IntegerRows, SetUpBoundsFromTheRangeAndWriteThemBack) {
  for (const auto& c : kRanges) {
    SCOPED_TRACE(testing::Message() << int(c.out) << " " << c.rangeMin << ".." << c.rangeMax);
    TSignalArgs a;
    a.type = sgstSquare;
    a.rangeMin = c.rangeMin;
    a.rangeMax = c.rangeMax;
    // Bands beyond the bounds saturate: the fill writes the bound itself.
    for (auto [offset, bound] : {std::pair{c.offsetLow, c.lower}, std::pair{c.offsetHigh, c.upper}}) {
      a.offset = offset;
      // Sixteen bytes hold one element of whichever output type the case names.
      std::vector<uint8_t> bytes(16, 0);
      double lo = c.rangeMin, hi = c.rangeMax, phase = 0;
      // The null modulation pointer makes the vtFloat64 row read no input. One sample is enough,
      // as with amplitude 0 both levels of the square equal the offset.
      SignalKernelFor(vtFloat64, c.out)(nullptr, bytes.data(), 1, &lo, &hi, sgstSquare, 0, 0, &phase, 0, offset, 0.5,
                                        0);
      EXPECT_EQ(lo, c.wantMin);
      EXPECT_EQ(hi, c.wantMax);
      // EXPECT_EQ takes -0.0 and 0 as equal, so only the sign bit shows that the -0.0 of the
      // vtInt16 case was left alone rather than replaced by an integer bound.
      EXPECT_EQ(std::signbit(lo), std::signbit(c.wantMin));
      int64_t stored = 0;
      switch (c.out) {
        case vtUInt8: stored = bytes[0]; break;
        case vtInt8: stored = int8_t(bytes[0]); break;
        case vtInt16: stored = *reinterpret_cast<int16_t*>(bytes.data()); break;
        case vtInt32: stored = *reinterpret_cast<int32_t*>(bytes.data()); break;
        // The default reads vtUInt32, the one remaining type in kRanges. A new case with another
        // output type needs its own branch, or its bytes are read with the wrong width or sign.
        default: stored = *reinterpret_cast<uint32_t*>(bytes.data()); break;
      }
      EXPECT_EQ(stored, bound);
    }
  }
}

TEST(IntegerRows, RangeEndsWithoutAnIntegerFailBeforeAnythingChanges) {
  // 2^63 is the first double above the int64_t range, so it has no integer to be cut from. That
  // separates it from 3e9 in kRanges, which converts and is then limited to the element type.
  for (double bad : {kNaN, kInf, -kInf, 0x1p63, -0x1p64}) {
    TSignalArgs a;
    a.rangeMin = 1;
    a.rangeMax = bad;
    a.phase = 0.25;
    // The value 7 marks elements that nobody wrote, so a partial store before the error would show
    // below.
    std::vector<uint8_t> out(4, 7);
    double lo = a.rangeMin, hi = a.rangeMax, phase = a.phase;
    EXPECT_THROW(
        SignalKernelFor(vtInt16, vtUInt8)(nullptr, out.data(), 4, &lo, &hi, sgstSine, 0, 0.1, &phase, 10, 50, 0.5, 0),
        EInvalidOp)
        << bad;
    EXPECT_EQ(lo, 1);
    EXPECT_EQ(out, std::vector<uint8_t>(4, 7));
    EXPECT_EQ(phase, 0.25);
  }
}

TEST(IntegerRows, SaturationFillsAtEqualityWithoutDrawsOrPhase) {
  struct Case {
    double offset, amplitude, noise;
    bool fills;
    uint8_t value;
  };
  // The lowest value of the first case is 265 - 10 = 255, exactly the upper bound, so every sample
  // would be stored as 255 and the block is filled. With offset 264 the lowest is 254, which must
  // stay distinguishable, so no fill may happen. An infinite offset puts the whole band beyond a
  // bound and fills as well, instead of failing in the conversion.
  const Case cases[] = {{265, 10, 0, true, 255},
                        {264, 10, 0, false, 0},
                        {-20, -10, 5, true, 0},
                        {kInf, 1, 1, true, 255},
                        {-kInf, 1, 1, true, 0}};
  for (const auto& c : cases) {
    // Type 7 is no enumerator. It raises only when nothing is filled, which shows that the fill is
    // decided before the signal type is looked at.
    for (uint8_t type : {0, 3, 7}) {
      TSignalArgs a;
      a.type = TSoftGeneratorSignalType(type);
      a.offset = c.offset;
      a.amplitude = c.amplitude;
      a.noise = c.noise;
      a.phase = 1.5;
      if (!c.fills) {
        if (type == 7) {
          EXPECT_THROW(RunKernel<uint8_t>(vtInt32, vtUInt8, a, 3), Exception);
        }
        continue;
      }
      SeedSignalRandom(5);
      const auto run = RunKernel<uint8_t>(vtInt32, vtUInt8, a, 3, uint8_t(99));
      EXPECT_EQ(run.samples, std::vector<uint8_t>(3, c.value)) << c.offset << " type " << int(type);
      EXPECT_EQ(run.phase, 1.5);
      // No draw was taken: the next noise starts where a fresh seed does.
      TSignalArgs noise;
      noise.type = sgstNoise;
      noise.amplitude = 100;
      noise.offset = 0;
      // A double row shows the draws without integer rounding, so even one draw taken by the fill
      // would shift these samples visibly.
      const auto after = RunKernel<double>(vtInt32, vtFloat64, noise, 4);
      SeedSignalRandom(5);
      EXPECT_EQ(after.samples, RunKernel<double>(vtInt32, vtFloat64, noise, 4).samples);
    }
  }
}

TEST(IntegerRows, UnsupportedSignalTypeRaisesThePlainErrorAfterTheWriteBack) {
  TSignalArgs a;
  // One past sgstNoise, the last enumerator.
  a.type = TSoftGeneratorSignalType(4);
  a.rangeMin = 10.2;
  a.rangeMax = 99.7;
  // The band 50 - 10 to 50 + 10 lies within the bounds 11..99. If it lay beyond them, the
  // saturation fill would answer first and the unknown type would go unnoticed.
  a.offset = 50;
  a.amplitude = 10;
  a.phase = 0.5;
  std::vector<int16_t> out(3, 7);
  double lo = a.rangeMin, hi = a.rangeMax, phase = a.phase;
  try {
    SignalKernelFor(vtInt64, vtInt16)(nullptr, out.data(), 3, &lo, &hi, a.type, 0, 0.1, &phase, 10, 50, 0.5, 0);
    FAIL() << "no error";
  } catch (const EKXData&) {
    FAIL() << "not the plain exception";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), "WrkSignalGeneratorRaw_DoGenerate_I : Unsupported signal type.");
  }
  EXPECT_EQ(lo, 11);
  EXPECT_EQ(hi, 99);
  EXPECT_EQ(out, std::vector<int16_t>(3, 7));
  EXPECT_EQ(phase, 0.5);
}

TEST(IntegerRows, RoundTiesToEvenThenLimit) {
  TSignalArgs a;
  a.type = sgstSquare;
  a.symmetry = 1;  // the high level throughout
  // The pair 2.5 and 3.5 tells the rounding rules apart: ties to even give 2 and 4, rounding
  // halves up would give 3 and 4, and truncation 2 and 3. The negative pair checks the same on the
  // other side of zero.
  for (auto [offset, want] : {std::pair{2.5, 2}, {3.5, 4}, {-2.5, -2}, {-3.5, -4}}) {
    a.offset = offset;
    EXPECT_EQ(RunKernel<int8_t>(vtInt16, vtInt8, a, 2).samples, std::vector<int8_t>(2, int8_t(want))) << offset;
  }
  // A reversed range (bounds 1 and 0): values below 1 give 1, every other value 0.
  a.rangeMin = 0.2;
  a.rangeMax = 0.8;
  a.offset = 0.5;
  a.amplitude = 10;
  a.symmetry = 0.5;
  // A quarter cycle per sample puts two samples on the high level and two on the low. The high
  // level 10.5 rounds to 10, which is not below 1 and so becomes 0; the low level -9.5 rounds to
  // -10 and becomes 1.
  a.frequency = 0.25;
  const auto run = RunKernel<uint8_t>(vtInt16, vtUInt8, a, 4);
  EXPECT_EQ(run.samples, (std::vector<uint8_t>{0, 0, 1, 1}));
  EXPECT_EQ(run.rangeMin, 1);
  EXPECT_EQ(run.rangeMax, 0);
}

TEST(IntegerRows, BadArgumentsRaiseClearErrors) {
  // With both range ends 0 no range is set, so the range set-up cannot raise an error ahead of the
  // argument checks.
  double lo = 0, hi = 0, phase = 0;
  uint8_t out[4];
  // The row is fetched outside the expectations, so a failing lookup cannot pass for an error of
  // the call.
  const TSignalKernel row = SignalKernelFor(vtInt16, vtUInt8);
  // Each call spoils one argument: a negative count, a null output with elements to write, then a
  // null phase. The null modulation pointer is valid in all of them.
  EXPECT_THROW(row(nullptr, out, -1, &lo, &hi, sgstSine, 0, 0, &phase, 1, 0, 0.5, 0), EKXDNegativeLength);
  EXPECT_THROW(row(nullptr, nullptr, 4, &lo, &hi, sgstSine, 0, 0, &phase, 1, 0, 0.5, 0), EKXDInvalidData);
  EXPECT_THROW(row(nullptr, out, 4, &lo, &hi, sgstSine, 0, 0, nullptr, 1, 0, 0.5, 0), EKXDInvalidData);
}

}  // namespace
