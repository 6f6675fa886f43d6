/*
 * Checks the functions that fit a value to the limits of an instrument or channel. Each one
 * changes the value in place and tells by its result whether it was kept (S_OK), cut to a limit
 * (S_LIMITED) or otherwise replaced (1). Some steps reuse the value the previous call left behind,
 * so their order matters.
 */
#include "instruments/setting_verification.h"

#include "signals/settings/scope_settings.h"
#include "signals/settings/setting_encodings.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

struct Case {
  int64_t value, verified;
  HRESULT result;
};

TEST(SettingVerification, RecordLengthPerModeAndResolution) {
  TScopeLimits limits;
  // One maximum per resolution index: 1000 samples for index 0 and 500 for index 1.
  limits.narDataSizeMax[mmBlock] = {1000, 500};
  limits.nDataSizeMax[mmBlock] = 1000;
  limits.narDataSizeMax[mmStream] = {64};
  for (const Case& c : {Case{0, 1, S_LIMITED}, Case{700, 700, S_OK}, Case{1001, 1000, S_LIMITED}}) {
    int64_t value = c.value;
    EXPECT_EQ(VerifyRecordLengthEx(limits, value, mmBlock, 0), c.result) << c.value;
    EXPECT_EQ(value, c.verified);
  }
  int64_t value = 700;
  EXPECT_EQ(VerifyRecordLengthEx(limits, value, mmBlock, 1), S_LIMITED);
  EXPECT_EQ(value, 500);
  // The value is 500 from the call before. The stream list has a single entry, yet resolution
  // index 1 is still limited to its 64 samples.
  EXPECT_EQ(VerifyRecordLengthEx(limits, value, mmStream, 1), S_LIMITED);
  EXPECT_EQ(value, 64);
}

TEST(SettingVerification, TriggerTimesPerMode) {
  TScopeLimits limits;
  // The second entry of these lists serves block mode, as the limit of 100 below shows.
  limits.narTriggerHoldOffMax = {0, 100};
  limits.narTriggerDelaySampleCountMax = {0, 1000};
  // A negative hold-off is normalised to -1 and reported as 1, not as limited to 0.
  int64_t holdOff = -5;
  EXPECT_EQ(VerifyTriggerHoldOffEx(limits, holdOff, mmBlock), 1);
  EXPECT_EQ(holdOff, -1);
  holdOff = 150;
  EXPECT_EQ(VerifyTriggerHoldOffEx(limits, holdOff, mmBlock), S_LIMITED);
  EXPECT_EQ(holdOff, 100);

  int64_t timeout = SecondsToSetting(0.1);
  EXPECT_EQ(VerifyTriggerTimeoutEx(timeout, mmBlock), S_OK);
  // Stream mode has no use for a timeout: the 0.1 s accepted in block mode becomes 0.
  EXPECT_EQ(VerifyTriggerTimeoutEx(timeout, mmStream), 1);
  EXPECT_EQ(timeout, 0);

  // 1000 samples at 1 kHz: at most 1 s.
  int64_t delay = SecondsToSetting(2);
  EXPECT_EQ(VerifyTriggerDelayEx(limits, delay, mmBlock, HertzToSetting(1000)), S_LIMITED);
  EXPECT_EQ(delay, SecondsToSetting(1));
  delay = SecondsToSetting(2);
  EXPECT_EQ(VerifyTriggerDelayEx(limits, delay, mmBlock, 0), S_OK);  // no frequency: no bound
  // A delay before the trigger is raised to 0 here.
  delay = -1;
  EXPECT_EQ(VerifyTriggerDelayEx(limits, delay, mmStream, HertzToSetting(1000)), S_LIMITED);
  EXPECT_EQ(delay, 0);
}

TEST(SettingVerification, MeasurementTimeSaturates) {
  EXPECT_EQ(SamplesToTime(10000, HertzToSetting(1e6)), SecondsToSetting(0.01));
  // A frequency setting of 1 is 2^-24 Hz, so 2^40 samples would last 2^64 seconds, more than
  // int64_t holds even in whole seconds. The result stops at the maximum instead of wrapping.
  EXPECT_EQ(SamplesToTime(int64_t(1) << 40, 1), std::numeric_limits<int64_t>::max());
  // A frequency of 0 must not be divided by; it counts as an endless time.
  EXPECT_EQ(SamplesToTime(5, 0), std::numeric_limits<int64_t>::max());
}

TEST(SettingVerification, EarthlockThresholdWithinTheChannelsLimits) {
  TChannelLimits channel;
  channel.nEarthlockThresholdMin = AmperesToSetting(0.01);
  channel.nEarthlockThresholdMax = AmperesToSetting(0.2);
  // 0.5 A is above the channel's 0.2 A and is cut to it.
  int64_t value = AmperesToSetting(0.5);
  EXPECT_EQ(VerifyEarthlockThreshold(channel, value), S_LIMITED);
  EXPECT_EQ(value, channel.nEarthlockThresholdMax);
}

}  // namespace
