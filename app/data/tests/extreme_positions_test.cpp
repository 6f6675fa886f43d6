/*
 * Checks the search for turning points in sampled data, where mode 0 asks for maxima and mode 1
 * for minima. Results are positions in the index range of the input, placed on the input's own
 * base. Hysteresis suppresses small turns and is measured in the values the user sees, so scaled
 * inputs must behave like their scaled samples. Input that cannot be scanned gives null, which
 * differs from a valid but empty result. The last test covers index ranges too long for a 32-bit
 * count.
 */
#include "data/extreme_positions.h"

#include "data/data_convert.h"
#include "data/linear_expansion.h"
#include "data_test_helpers.h"

#include <cmath>

TEST(FindExtremePositions, PlateausFallsAndRises) {
  struct Case {
    std::vector<int16_t> samples;
    int64_t low;
    uint8_t mode;
    std::vector<int64_t> positions;
  } cases[] = {
      {{1, 3, 3, 2, 5, 0}, 0, 0, {2, 4}},
      {{1, 3, 3, 2, 5, 0}, 0, 1, {3}},
      {{5, 3, 4}, 10, 0, {10}},
      {{5, 3, 4}, 10, 1, {11}},
      {{1, 2, 3, 4}, 0, 0, {}},
      {{1, 2, 3, 4}, 0, 1, {}},
      {{7}, 0, 0, {}},
  };
  // Traced for 1, 3, 3, 2, 5, 0: the maxima are at 2, the last sample of the plateau, and at 4;
  // the minimum is at 3. A fall from the first sample makes that sample a maximum, as in 5, 3, 4
  // with low index 10, which gives 10. A pure rise has no turn, so neither of its ends is
  // reported.
  for (const Case& c : cases) {
    const TKXDataPtr result = FindExtremePositions(NumericOf<int16_t>(vtInt16, c.samples, c.low), c.mode, 0);
    ASSERT_TRUE(result);
    EXPECT_EQ(result->GetArray()->GetElementType(), vtIndex32);
    EXPECT_EQ(Indexes(result), c.positions) << int(c.mode);
  }
}

TEST(FindExtremePositions, HysteresisPerElementType) {
  const std::vector<double> samples = {0, 10, 9, 10, 0};
  // The second parameter only serves to deduce T, so each call can pick the sample type without
  // spelling out the template argument of a lambda.
  auto run = [&]<class T>(TKXVarType type, T, double h) {
    std::vector<T> typed(samples.begin(), samples.end());
    return Indexes(FindExtremePositions(NumericOf<T>(type, typed), 0, h));
  };
  EXPECT_EQ(run(vtFloat64, double{}, 0), (std::vector<int64_t>{1, 3}));
  // The dip from 10 to 9 is smaller than 2, so the two peaks count as one and the first position,
  // 1, is kept.
  EXPECT_EQ(run(vtFloat64, double{}, 2), (std::vector<int64_t>{1}));
  // For integer samples the hysteresis is rounded: 0.6 becomes 1, and a dip of exactly 1 does not
  // exceed it.
  EXPECT_EQ(run(vtInt16, int16_t{}, 0.6), (std::vector<int64_t>{1}));
  EXPECT_EQ(run(vtInt16, int16_t{}, 0.4), (std::vector<int64_t>{1, 3})) << "rounds to 0: no hysteresis";
  EXPECT_EQ(run(vtUInt8, uint8_t{}, 300), (std::vector<int64_t>{})) << "beyond every distance: no turn counts";
  // Zero or negative hysteresis means none, for every element type.
  for (double h : {0.0, -1.0}) {
    EXPECT_EQ(run(vtInt8, int8_t{}, h), (std::vector<int64_t>{1, 3}));
    EXPECT_EQ(run(vtUInt16, uint16_t{}, h), (std::vector<int64_t>{1, 3}));
    EXPECT_EQ(run(vtInt32, int32_t{}, h), (std::vector<int64_t>{1, 3}));
    EXPECT_EQ(run(vtInt64, int64_t{}, h), (std::vector<int64_t>{1, 3}));
    EXPECT_EQ(run(vtFloat32, float{}, h), (std::vector<int64_t>{1, 3}));
  }
  // NaN cannot be compared with any distance, so it is refused with null instead of being treated
  // as zero.
  EXPECT_FALSE(FindExtremePositions(NumericOf<int16_t>(vtInt16, {0, 10, 9}), 0, std::nan("")));
}

TEST(FindExtremePositions, ScaledInputIsScannedAsTheUserSeesIt) {
  // Plain 10, 20, 4, 20, 10: the first fall ends 6 plain units below the first sample.
  const auto plain = NumericOf<int16_t>(vtInt16, {10, 20, 4, 20, 10});
  // At gain 0.5 that fall is 3 units as seen, more than a hysteresis of 2 but less than 4, so only
  // the first row finds peaks. At gain -0.5 the largest swing is 16 * 0.5 = 8, so 8.5 leaves
  // nothing. Gain 0 makes all samples equal. The offset 3 used below shifts every value alike and
  // moves no position.
  const struct {
    double gain, hysteresis;
    uint8_t mode;
    std::vector<int64_t> positions;
  } cases[] = {
      {0.5, 2, 0, {1, 3}},
      {0.5, 4, 0, {}},
      {0.5, 0, 1, {2}},
      // A negative gain turns the plain maxima into the minima of the values seen.
      {-0.5, 0, 0, {0, 2}},
      {-0.5, 0, 1, {1, 3}},
      {-0.5, 4, 0, {0, 2}},
      {-0.5, 8.5, 0, {}},
      {-1, 0, 0, {0, 2}},
      {0, 0, 0, {}},
      {0, 0, 1, {}},
  };
  for (const auto& c : cases) {
    // A scaler and a set whose array is a gain/offset view show the same values.
    for (const TKXDataPtr& scaled : {TKXDataPtr(NewData<TKXDataScaler>(plain, c.gain, 3, kUnknownUnit)),
                                     ScaleData(plain, c.gain, 3, kUnknownUnit)}) {
      const TKXDataPtr result = FindExtremePositions(scaled, c.mode, c.hysteresis);
      ASSERT_TRUE(result) << c.gain;
      EXPECT_EQ(Indexes(result), c.positions) << "gain " << c.gain << " hysteresis " << c.hysteresis << " mode "
                                              << int(c.mode) << (QueryAs<IKXDataScaled>(scaled) ? " scaler" : " view");
    }
  }
}

TEST(FindExtremePositions, PositionWidthBaseAndRefusals) {
  const TKXDataPtr base = LinearBase();
  // The peak is at 3000000001, beyond the 32-bit maximum, so the positions need vtIndex64. The
  // base is passed on as the same object, while the input's kDataFinal is not.
  const TKXDataPtr far = FindExtremePositions(NumericOf<int32_t>(vtInt32, {1, 3, 2}, 3000000000LL, base), 0, 0);
  ASSERT_TRUE(far);
  EXPECT_EQ(far->GetArray()->GetElementType(), vtIndex64);
  EXPECT_EQ(Indexes(far), (std::vector<int64_t>{3000000001LL}));
  EXPECT_EQ(far->GetBase(), base);
  EXPECT_EQ(far->GetFlags(), 0u);
  // Unsigned 64-bit and boolean samples are refused with null, as is a missing set.
  EXPECT_FALSE(FindExtremePositions(NumericOf<uint64_t>(vtUInt64, {1, 3, 2}), 0, 0));
  EXPECT_FALSE(FindExtremePositions(CustomOf(ArrayOf<TWordBool>(vtBool16, {TWordBool{1}})), 0, 0));
  EXPECT_FALSE(FindExtremePositions(nullptr, 0, 0));
}

TEST(IndexRanges, LongRangesAreRefusedInsteadOfFolded) {
  // A linear set spans almost the whole 64-bit index range; its count fits no 32-bit count.
  const TKXDataPtr linear = LinearBase(0, 1);
  EXPECT_FALSE(FindExtremePositions(linear, 0, 0)) << "no positions, and no error";
  // The conversion has to produce samples, so it reports the same overlong range by throwing, not
  // by an empty result.
  EXPECT_THROW(ConvertDataType(linear, vtFloat32), EKXDUnsupportedData);
  // Only two samples, but their positions are 0 and 3000000000. A gapless expansion would need
  // 3000000001 elements.
  const TKXDataPtr far = NumericOf<int16_t>(
      vtInt16, {1, 2}, 0, CustomOf(ArrayOf<int64_t>(vtIndex64, {0, 3000000000LL}), LinearBase(), 0), kDataContinuous);
  EXPECT_THROW(ExpandToLinearBase(far, 0, true, false), EKXDUnsupportedData);
}
