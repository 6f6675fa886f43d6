/*
 * Checks how changed settings of the instrument become the change flags of a channel's signal,
 * which changes concern a signal at all, and the list of earthlock thresholds between two limits.
 */
#include "instruments/channel_change_flags.h"

#include "signals/settings/scope_settings.h"
#include "signals/signal.h"

#include <gtest/gtest.h>

namespace ss = scope_setting;

namespace {

TEST(ChannelChangeFlags, NewDataOfBlocksAndStreams) {
  // New data that arrives together with a changed measurement count.
  const TSettingMask first = kNewDataBit | SettingBit(ss::MeasurementCount);
  struct Case {
    TSettingMask flags;
    TMeasuringMode mode;
    bool enabled;
    uint32_t expected;
  };
  // In stream mode 0x40000000 is left out when the measurement count changed too, and 0x20000000
  // needs CountChange; blocks get 0x20000000 either way. Without the enabled flag 0x80000000 is
  // missing.
  for (const Case& c : {
           Case{kNewDataBit, mmBlock, true, 0x80000000 | 0x20000000},
           Case{first, mmBlock, true, 0x80000000 | 0x20000000},
           Case{kNewDataBit, mmStream, true, 0x80000000 | 0x40000000},
           Case{first, mmStream, true, 0x80000000},
           Case{kNewDataBit | SettingBit(ss::CountChange), mmStream, true, 0x80000000 | 0x40000000 | 0x20000000},
           Case{kNewDataBit, mmBlock, false, 0x20000000},
       }) {
    EXPECT_EQ(SignalChangeFlags({c.flags, 0, c.mode, c.enabled, false}), c.expected) << std::hex << c.flags;
  }
}

TEST(ChannelChangeFlags, SettingsOfTheTimeBase) {
  EXPECT_EQ(SignalChangeFlags({SettingBit(ss::SampleFrequency) | SettingBit(ss::Resolution)}),
            change::SampleFrequency | change::Resolution);
  EXPECT_EQ(SignalChangeFlags({SettingBit(ss::DataSize)}), change::DataSize);
  // The last field makes a new data size change the pre-samples as well.
  EXPECT_EQ(SignalChangeFlags({SettingBit(ss::DataSize), 0, mmBlock, false, true}),
            change::DataSize | change::PreSamples);
  // The second mask is separate from the first: its setting 3 means the pre-samples, its setting
  // 11 is of no concern to the signal.
  EXPECT_EQ(SignalChangeFlags({0, SettingBit(3)}), change::PreSamples);
  EXPECT_FALSE(ChangeConcernsSignal(SettingBit(ss::Range), SettingBit(11)));
  EXPECT_TRUE(ChangeConcernsSignal(0, SettingBit(3)));
  EXPECT_TRUE(ChangeConcernsSignal(kNewDataBit, 0));
}

TEST(ChannelChangeFlags, EarthlockThresholdsStepByTenMilliamperes) {
  const std::vector<double> thresholds = EarthlockThresholds(0.01, 0.05);
  // Both ends belong to the list: 0.01, 0.02, 0.03, 0.04 and 0.05.
  ASSERT_EQ(thresholds.size(), 5u);
  EXPECT_DOUBLE_EQ(thresholds.back(), 0.05);
  EXPECT_EQ(EarthlockThresholds(0.03, 0.03).size(), 1u);
  // A minimum above the maximum gives no thresholds instead of an error.
  EXPECT_TRUE(EarthlockThresholds(0.05, 0.01).empty());
}

}  // namespace
