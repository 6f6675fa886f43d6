/*
 * Checks that the generated calibration limits lie slightly inside the full code span and that a
 * fixed seed repeats them. Ranges are registered per resolution and coupling with AddRanges; Find
 * then looks up one range and returns false for a combination or index that was not added.
 */
#include "instruments/demo_calibration.h"

#include <gtest/gtest.h>

#include <cmath>
#include <tuple>
#include <vector>

namespace {

TEST(DemoCalibration, LimitsLieALittleInsideTheFullSpanWithAMiddleZeroCode) {
  DemoRandomGenerator().seed(7);
  TDemoCalibrationValues values;
  values.AddRanges(8, 1, 5);
  values.AddRanges(12, 2, 3);
  for (auto [resolution, coupling, count] : {std::tuple{8, 1, 5}, {12, 2, 3}})
    for (int32_t range = 0; range < count; ++range) {
      TRawMinMax v;
      ASSERT_TRUE(values.Find(resolution, coupling, range, v));
      const int64_t full = int64_t(1) << resolution;
      // 0.1 % on either side, rounded to whole codes.
      const int64_t spread = std::llround(0.002 * double(full));
      // At 12 bits the span is 4096 codes and spread is 8, so RawMin may be 0 to 8 and RawMax 4087
      // to 4095.
      EXPECT_GE(v.RawMin, 0);
      EXPECT_LE(v.RawMin, spread);
      EXPECT_LT(v.RawMax, full);
      EXPECT_GE(v.RawMax, full - spread - 1);
      EXPECT_NE(v.RawMin % 2, v.RawMax % 2) << "an odd code count";
    }
  TRawMinMax unused;
  EXPECT_FALSE(values.Find(8, 2, 0, unused)) << "a coupling added only at another resolution has no entry here";
}

TEST(DemoCalibration, TheInjectedGeneratorRepeatsItsValues) {
  auto draw = [] {
    // Seeding inside the lambda starts both draws from the same generator state.
    DemoRandomGenerator().seed(42);
    TDemoCalibrationValues values;
    values.AddRanges(16, 1, 4);
    std::vector<int32_t> codes;
    for (int32_t range = 0; range < 4; ++range) {
      TRawMinMax v;
      values.Find(16, 1, range, v);
      codes.insert(codes.end(), {v.RawMin, v.RawMax});
    }
    return codes;
  };
  EXPECT_EQ(draw(), draw());
  TDemoCalibrationValues values;
  TRawMinMax v;
  EXPECT_FALSE(values.Find(16, 1, 0, v));
  values.AddRanges(16, 1, 2);
  EXPECT_FALSE(values.Find(16, 1, 2, v)) << "beyond the ranges";
  EXPECT_FALSE(values.Find(16, 1, -1, v));
}

}  // namespace
