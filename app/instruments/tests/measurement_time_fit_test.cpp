/*
 * Checks how a wanted measurement time becomes a sample frequency and a record length.
 * FitMeasurementTime proposes frequencies to a callback that replaces each with one the clock can
 * reach, and it keeps the record within the maximum. The tests use a simulated divider clock, a
 * callback that refuses and one that is stuck.
 */
#include "instruments/measurement_time_fit.h"

#include "instruments/sample_clock.h"
#include "signals/settings/setting_encodings.h"

#include <gtest/gtest.h>

namespace {

// A 100 MHz clock divided by 1 and more.
TVerifyFrequency Clock100() {
  TSampleClock clock;
  clock.highest = clock.dividend = HertzToSetting(1e8);
  clock.dividerMax = 1 << 30;
  // Captures the clock by value, because the returned function outlives this local.
  return [clock](int64_t& f) {
    f = ReachableFrequency(clock, f);
    return S_OK;
  };
}

TEST(MeasurementTimeFit, TheLongestRecordTheClockReaches) {
  struct Case {
    double time, frequency;
    int64_t dataSize;
  };
  // At 100 MHz, 3 ms would need 300000 samples, so the clock is divided by 3; 1.4 ms would need
  // 140000, and division by 2 leaves 70000. The 10 ns request is raised to 100 samples, which
  // makes the fitted time 1 us.
  for (const Case& c : {Case{1e-3, 1e8, 100000}, Case{1, 1e5, 100000}, Case{1e-8, 1e8, 100},
                        Case{3e-3, 1e8 / 3, 100000}, Case{1.4e-3, 5e7, 70000}}) {
    TTimeFit fit;
    ASSERT_EQ(FitMeasurementTime(SecondsToSetting(c.time), 100000, std::nullopt, Clock100(), fit), S_OK);
    EXPECT_NEAR(SettingToHertz(fit.sampleFrequency), c.frequency, 1e-3) << c.time;
    EXPECT_EQ(fit.dataSize, c.dataSize) << c.time;
    EXPECT_NEAR(SettingToSeconds(fit.measurementTime), double(c.dataSize) / c.frequency, 1e-12) << c.time;
  }
}

TEST(MeasurementTimeFit, HighResolutionIsGivenUpBelowAThousandSamples) {
  TTimeFit fit;
  ASSERT_EQ(FitMeasurementTime(SecondsToSetting(1e-3), 100000, HertzToSetting(5e7), Clock100(), fit), S_OK);
  EXPECT_EQ(fit.sampleFrequency, HertzToSetting(5e7));
  EXPECT_EQ(fit.dataSize, 50000);
  // At 50 MHz, 1 us gives only 50 samples, so the fit returns to 100 MHz and gets 100.
  ASSERT_EQ(FitMeasurementTime(SecondsToSetting(1e-6), 100000, HertzToSetting(5e7), Clock100(), fit), S_OK);
  EXPECT_EQ(fit.sampleFrequency, HertzToSetting(1e8));
  EXPECT_EQ(fit.dataSize, 100);
}

TEST(MeasurementTimeFit, ARefusedFrequencyLeavesTheFit) {
  TTimeFit fit{1, 2, 3};
  EXPECT_EQ(FitMeasurementTime(
                SecondsToSetting(1e-3), 1000, std::nullopt, [](int64_t&) { return E_INVALIDARG; }, fit),
            E_INVALIDARG);
  EXPECT_EQ(fit.dataSize, 2);
}

TEST(MeasurementTimeFit, StopsAfterAHundredAndOneSteps) {
  // A clock stuck at 1 Hz never lets a million-second record fit into 1000 samples.
  int32_t calls = 0;
  TTimeFit fit;
  const TVerifyFrequency stuck = [&calls](int64_t& f) {
    ++calls;
    f = HertzToSetting(1);
    return S_OK;
  };
  // Running out of steps still counts as success, although the record does not fit.
  EXPECT_EQ(FitMeasurementTime(SecondsToSetting(1e6), 1000, std::nullopt, stuck, fit), S_OK);
  EXPECT_EQ(calls, 101);
}

}  // namespace
