/*
 * Checks the rules that correct or reject a single setting value without an instrument. The
 * functions take the value by reference and report through an HRESULT what they did, so the tables
 * hold the value before, the value after and the result. The stream size function returns its
 * result instead, and ApplyUsed edits two source masks in place.
 */
#include "instruments/setting_rules.h"

#include "signals/settings/scope_settings.h"
#include "signals/settings/setting_encodings.h"

#include <gtest/gtest.h>

namespace ss = scope_setting;

namespace {

TEST(SettingRules, ValueChecksBeforeTheCapabilities) {
  struct Case {
    TSettingIndex setting;
    int64_t value, checked;
    HRESULT result;
  };
  // A zero that stands for a default is replaced and still gives S_OK: Mode becomes 2, and
  // Resolution becomes 12, the third argument of the call. A rejected value is left as it was, as
  // the equal first two numbers of the E_INVALIDARG rows show.
  for (const Case& c : {
           Case{ss::MeasurementCount, -1, -1, S_OK},
           Case{ss::MeasurementCount, 0, 0, E_INVALIDARG},
           Case{ss::MeasurementCount, -2, -2, E_INVALIDARG},
           Case{ss::CountChange, 0, 0, S_OK},
           Case{ss::Mode, 0, 2, S_OK},
           Case{ss::Mode, 3, 3, E_INVALIDARG},
           Case{ss::Coupling, 0, 1, S_OK},
           Case{ss::Coupling, 16, 16, S_OK},
           Case{ss::Coupling, 17, 17, E_INVALIDARG},
           Case{ss::SampleFrequency, 0, 0, S_OK},
           Case{ss::SampleFrequency, -1, -1, E_INVALIDARG},
           Case{ss::Resolution, 0, 12, S_OK},
           Case{ss::ClockSource, 0, 2, S_OK},
           Case{ss::ClockSource, 3, 3, E_INVALIDARG},
           Case{ss::ResolutionMode, 0, 0, E_INVALIDARG},
           Case{ss::FixedBaseSettings, 7, 3, S_OK},
           Case{ss::MeasurementTime, 0, 0, E_INVALIDARG},
           Case{ss::Bandwidth, 1, 1, S_OK},
       }) {
    int64_t value = c.value;
    EXPECT_EQ(CheckHWValue(c.setting, value, 12), c.result) << c.setting << " " << c.value;
    EXPECT_EQ(value, c.checked) << c.setting << " " << c.value;
  }
}

TEST(SettingRules, RangesMoveUpToTheNextListedRange) {
  const QList<int64_t> ranges{2, 4, 8};
  struct Case {
    int64_t value, moved;
    HRESULT result;
  };
  // 3 is as near to 2 as to 4 but must go up. Unlike SnapToList, a value below the list gives 1,
  // not S_LIMITED; S_LIMITED is kept for 9, which no listed range covers.
  for (const Case& c : {Case{3, 4, 1}, Case{4, 4, S_OK}, Case{1, 2, 1}, Case{9, 8, S_LIMITED}}) {
    int64_t value = c.value;
    EXPECT_EQ(MoveUpToList(value, ranges), c.result) << c.value;
    EXPECT_EQ(value, c.moved) << c.value;
  }
  int64_t value = 3;
  EXPECT_EQ(MoveUpToList(value, {}), E_NOTIMPL);
}

TEST(SettingRules, StreamRecordsLastAtLeastAFortiethOfASecond) {
  // 1000 Hz / 40 = 25 samples, more than the 10 requested.
  EXPECT_EQ(StreamDataSize(10, HertzToSetting(1000), std::nullopt, 100000), 25);
  // The third argument is the frequency the old size belonged to, and the duration is kept: 1000
  // samples at 1 kHz last 1 s, which takes 2000 samples at 2 kHz.
  EXPECT_EQ(StreamDataSize(1000, HertzToSetting(2000), HertzToSetting(1000), 100000), 2000);
  EXPECT_EQ(StreamDataSize(1, HertzToSetting(1000), HertzToSetting(0.5), 100000), 500);
  // Keeping 1 s at 1 MHz would take 1000000 samples, so the maximum in the last argument applies.
  EXPECT_EQ(StreamDataSize(1000, HertzToSetting(1e6), HertzToSetting(1000), 100000), 100000);
  // Even with no size and no frequency the result is at least one sample.
  EXPECT_EQ(StreamDataSize(0, 0, std::nullopt, 100), 1);
}

TEST(SettingRules, UsedJoinsTheOrSourcesAndLeavesBoth) {
  int64_t sourceOR = 0x5, sourceAND = 0x2;
  // Index 1 is bit 0x2. Switching it off clears it in the AND sources; switching it on sets it in
  // the OR sources alone, 0x5 | 0x2 = 0x7.
  ApplyUsed(sourceOR, sourceAND, 1, false);
  EXPECT_EQ(sourceOR, 0x5);
  EXPECT_EQ(sourceAND, 0);
  ApplyUsed(sourceOR, sourceAND, 1, true);
  EXPECT_EQ(sourceOR, 0x7);
  EXPECT_EQ(sourceAND, 0);
}

}  // namespace
