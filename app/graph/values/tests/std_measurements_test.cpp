/*
 * Checks the fixed tables and pure functions behind the standard measurements: stored codes,
 * domain sets, captions, prerequisite masks, units and value bounds. No samples are measured here;
 * sets are compared as bit masks, and units and bounds are derived from a small record of facts
 * about the source. The tests share no state, so they can run in any order.
 */
#include "graph/values/measurement_units.h"
#include "graph/values/std_measurements.h"

#include "objectmodel/values/unit_constants.h"
#include "objectmodel/values/units.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Returns 64 bits because the stored codes 0..32 imply 33 measurements, one more than a 32-bit
// mask holds; complements such as ~Bit(smTHD) then keep the top bit.
uint64_t Bit(TStdMeasurement m) { return SetOf(m); }

TEST(StdMeasurementCodes, RoundTripAndOutOfRangeCodesReadAsMean) {
  // Going from code to ordinal and back must return the same code, which fails as soon as two
  // codes share an ordinal. A file therefore reads back the measurement it was saved with.
  for (int32_t code = 0; code < kStdMeasurementCount; ++code)
    EXPECT_EQ(StdMeasurementToStoredCode(StdMeasurementFromStoredCode(code)), code) << code;
  EXPECT_EQ(StdMeasurementToStoredCode(smPeriod), 26);
  EXPECT_EQ(StdMeasurementFromStoredCode(26), smPeriod);
  EXPECT_EQ(StdMeasurementFromStoredCode(0), smMin);
  EXPECT_EQ(StdMeasurementFromStoredCode(32), smMomentary);
  EXPECT_EQ(StdMeasurementFromStoredCode(99), smMean);
  EXPECT_EQ(StdMeasurementFromStoredCode(-1), smMean);
  // An ordinal past the last yields 4, the code of smMean, so writing falls back to the same
  // measurement as reading does.
  EXPECT_EQ(StdMeasurementToStoredCode(40), 4);
}

TEST(StdMeasurementDomains, EachDomainOffersItsMeasurements) {
  // Compared for equality, so a newly added measurement must be offered in the time domain or
  // excluded here.
  EXPECT_EQ(StdMeasurementsOfDomain[dmTime], kAllStdMeasurements & ~Bit(smTHD));
  EXPECT_TRUE(StdMeasurementsOfDomain[dmFrequency] & Bit(smTHD));
  for (const TStdMeasurement m : {smRMS, smFrequency, smSlope, smVariance, smPower})
    EXPECT_FALSE(StdMeasurementsOfDomain[dmFrequency] & Bit(m)) << int(m);
  EXPECT_EQ(StdMeasurementsOfDomain[dmBin], StdMeasurementsOfDomain[dmFrequency] & ~Bit(smTHD));
  EXPECT_EQ(StdMeasurementImageIndex(smBottom), 218);
  EXPECT_EQ(StdMeasurementImageIndex(smEdgeCountFalling), 227);
}

TEST(StdMeasurementCaptions, DifferencesJoinTheirTwoCaptions) {
  EXPECT_EQ(StdMeasurementCaption(smMaxMinMin), StdMeasurementCaption(smMax) + " - " + StdMeasurementCaption(smMin));
  EXPECT_EQ(StdMeasurementCaption(smRightMinLeft),
            StdMeasurementCaption(smRight) + " - " + StdMeasurementCaption(smLeft));
}

TEST(StdMeasurementPrerequisites, EachNeedsWhatItIsComputedFrom) {
  struct Case {
    TStdMeasurement m;
    uint64_t needs;
  };
  const uint64_t extremes = Bit(smMax) | Bit(smMin);
  const Case cases[] = {
      {smStdDev, Bit(smStdDev) | Bit(smMean) | Bit(smVariance)},
      {smSlope, Bit(smSlope) | Bit(smLeft) | Bit(smRight)},
      {smMomentary, Bit(smRight)},
      {smDBm, Bit(smDBm) | Bit(smRMS) | Bit(smPower)},
      {smSlewRate, Bit(smSlewRate) | Bit(smRiseTime) | Bit(smFallTime)},
      {smPeriod, Bit(smPeriod) | Bit(smFrequency)},
      {smRMS, Bit(smRMS)},
  };
  // The extremes are masked out so that the table lists just the other needs; the loops below
  // check them separately. smMomentary has no bit of its own: it is served entirely by smRight.
  for (const Case& c : cases) EXPECT_EQ(StdMeasurementPrerequisites[c.m] & ~extremes, c.needs) << int(c.m);
  // smMax and smMin carry each other's bit; either selects the extremes.
  EXPECT_EQ(StdMeasurementPrerequisites[smMax], Bit(smMin));
  EXPECT_EQ(StdMeasurementPrerequisites[smMin], Bit(smMax));
  // One of the two bits is enough, hence a test for overlap and not for equality.
  for (const TStdMeasurement m : {smFrequency, smCrest, smTHD, smRiseTime, smEdgeCountRising, smMaxMinMin})
    EXPECT_TRUE(StdMeasurementPrerequisites[m] & extremes) << int(m);
  // Neither bit may appear, otherwise selecting just one of these would also start the search for
  // the extremes.
  for (const TStdMeasurement m : {smRMS, smMean, smLeft, smTop, smPower})
    EXPECT_FALSE(StdMeasurementPrerequisites[m] & extremes) << int(m);
}

TEST(StdMeasurementUnits, FollowTheMeasurementAndTheSourceUnit) {
  TMeasuredSourceFacts volts{UnitVolt, false, 1000, -2, 4, 100};
  EXPECT_EQ(GetMeasurementUnit(smFrequency, volts), UnitHertz);
  EXPECT_EQ(GetMeasurementUnit(smRiseTime, volts), UnitSecond);
  EXPECT_EQ(GetMeasurementUnit(smTHD, volts), UnitPercent);
  EXPECT_EQ(GetMeasurementUnit(smPulseCount, volts), UnitEmpty);
  EXPECT_EQ(GetMeasurementUnit(smPower, volts), UnitWatt);
  EXPECT_EQ(GetMeasurementUnit(smDBm, volts), UnitDBm());
  EXPECT_EQ(GetMeasurementUnit(smMean, volts), UnitVolt);
  EXPECT_TRUE(UnitsEqual(GetMeasurementUnit(smSlewRate, volts), UnitDivide(UnitVolt, UnitSecond, true)));
  EXPECT_TRUE(UnitsEqual(GetMeasurementUnit(smVariance, volts), UnitPower(UnitVolt, 2, true)));
  // The measurement is passed as a number, and one outside the enumeration gives UnitUnknown.
  EXPECT_EQ(GetMeasurementUnit(-1, volts), UnitUnknown);
  // Decibel data in a linear unit: levels in dB of the unit, differences in plain dB.
  TMeasuredSourceFacts decibels = volts;
  decibels.logarithmic = true;
  EXPECT_EQ(GetMeasurementUnit(smMax, decibels), DecibelUnit(UnitVolt));
  EXPECT_EQ(GetMeasurementUnit(smRightMinLeft, decibels), DecibelUnit(UnitVolt));
  EXPECT_EQ(GetMeasurementUnit(smMaxMinMin, decibels), DecibelUnit(UnitEmpty));
}

TEST(StdMeasurementBounds, SpanWhatTheMeasurementCanReach) {
  const TMeasuredSourceFacts s{UnitVolt, false, 1000, -2, 4, 100};
  struct Case {
    TStdMeasurement m;
    TBounds bounds;
  };
  // With 1000 Hz, 100 samples and values -2..4: frequency ends at 1000 / 2, period at 2 / 1000,
  // rise time at the record length 100 / 1000, and period count at 100 / 2. The span 4 - (-2) = 6
  // limits differences, and 6 * 1000 the slope. RMS takes the larger magnitude 4, variance its
  // square, and power 16 / 600.
  const Case cases[] = {
      {smFrequency, {0, 500}},      {smPeriod, {0, 0.002}},     {smDutyCycle, {0, 100}},
      {smRiseTime, {0, 0.1}},       {smPeriodCount, {0, 50}},   {smRightMinLeft, {-6, 6}},
      {smSlope, {-6000, 6000}},     {smMaxMinMin, {0, 6}},      {smRMS, {0, 4}},
      {smVariance, {0, 16}},        {smPower, {0, 16.0 / 600}}, {smMean, {-2, 4}},
      {smEdgeCountRising, {-2, 4}},
  };
  for (const Case& c : cases) {
    const TBounds b = GetMeasurementBounds(c.m, s, 600);
    EXPECT_DOUBLE_EQ(b.rLow, c.bounds.rLow) << int(c.m);
    EXPECT_DOUBLE_EQ(b.rHigh, c.bounds.rHigh) << int(c.m);
  }
  // The lower end equals the dBm value measured for a signal without power. The upper end is 16 /
  // 600 W, about 26.7 mW or 14.3 dBm.
  const TBounds dbm = GetMeasurementBounds(smDBm, s, 600);
  EXPECT_EQ(dbm.rLow, -500);
  EXPECT_DOUBLE_EQ(dbm.rHigh, 10 * std::log10(16 * 1000 / 600.0));
  TMeasuredSourceFacts noRate = s;
  // At rate 0 the quotient 2 / rate has no finite value, so the period bound must fall back to 1.
  noRate.sampleFrequency = 0;
  EXPECT_EQ(GetMeasurementBounds(smPeriod, noRate, 600).rHigh, 1);
}

}  // namespace
