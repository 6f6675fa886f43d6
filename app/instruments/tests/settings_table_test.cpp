/*
 * Checks the table that holds setting values per level, kind and index, and the masks that say
 * which settings can be read and written. Setting a value marks it in Changed, CollectChanges
 * takes such marks over into ChangeSet, and CopyLevel and PrepareStart carry the settings of a
 * change set to another level. The mask tests need no table: they fill in the limits of a scope,
 * channel or trigger input and look at single bits of the result.
 */
#include "instruments/settings_masks.h"
#include "instruments/settings_table.h"
#include "instruments/trigger_settings.h"

#include <gtest/gtest.h>

namespace ss = scope_setting;
namespace ts = trigger_setting;

namespace {

// One instrument, two channels, one trigger input.
class SettingsTableTest : public ::testing::Test {
 protected:
  // Valid indices are -1 for the instrument, 0 and 1 for the channels and 2 for the trigger input.
  // The framework builds a new fixture for each test, so no values carry over.
  TSettingsTable table{2, 1};
};

TEST_F(SettingsTableTest, AFreshTableHasNothingSentAndNothingChanged) {
  for (int32_t index = -1; index < 3; ++index)
    for (THWTR kind : {htHW, htTR}) {
      for (TSettingIndex s = 0; s < 64; ++s) {
        // The device level starts with a marker instead of 0, so that a 0 that was sent differs
        // from a value that never was.
        EXPECT_EQ(table.Value(kind, sgDevice, s, index), TSettingsTable::kNotSent);
        EXPECT_EQ(table.Value(kind, sgNext, s, index), 0);
      }
      EXPECT_EQ(table.Changed(index, kind, sgDevice), 0u);
    }
}

TEST_F(SettingsTableTest, NativeSupportsAnswerByIndexKindAndMask) {
  table.NativeMask(0, htTR, sgNext, false) = 0xF0;
  table.NativeMask(0, htTR, sgNext, true) = 0x30;
  // The selector holds the index plus one in its upper 16 bits, so 1 << 16 is channel 0 and 0
  // would be the instrument. 0x100 picks the trigger kind, and bit 0 asks for the write mask
  // instead of the read mask.
  const uint32_t channel1 = 1u << 16, trigger = 0x100;
  EXPECT_EQ(table.GetNativeSupports(channel1 | trigger, sgNext), 0xF0u);
  EXPECT_EQ(table.GetNativeSupports(channel1 | trigger | 1, sgNext), 0x30u);
  EXPECT_EQ(table.GetNativeSupports(channel1 | 0x200, sgNext), 0u);      // no third kind
  // The table has four slots, 0 to 3, for the instrument, two channels and one input; slot 4 has
  // to answer 0 and not read past the end.
  EXPECT_EQ(table.GetNativeSupports((4u << 16) | trigger, sgNext), 0u);  // beyond the inputs
  EXPECT_EQ(table.GetNativeSupports(channel1 | trigger, sgDevice), 0u);
}

TEST_F(SettingsTableTest, OnlyADifferentValueMarksTheSettingChanged) {
  // The next level starts at 0, so writing 0 changes nothing and must not mark the setting.
  EXPECT_FALSE(table.SetStackValue(htHW, sgNext, ss::Range, 0, 0));
  EXPECT_EQ(table.Changed(0, htHW, sgNext), 0u);
  EXPECT_TRUE(table.SetStackValue(htHW, sgNext, ss::Range, 0, 7));
  EXPECT_EQ(table.Changed(0, htHW, sgNext), SettingBit(ss::Range));
}

TEST_F(SettingsTableTest, CopyingToTheCurrentLevelLeavesMasksAndListEntries) {
  // Setting s gets the value 40 + s, so a copied value shows where it came from: 48 is the range,
  // setting 8, and 47 the coupling, setting 7.
  for (TSettingIndex s : {0u, 1u, 9u, 8u, 7u}) table.SetStackValue(htHW, sgDevice, s, 0, 40 + s);
  table.ChangeSet(0, htHW, sgDevice) = SettingBit(0) | SettingBit(1) | SettingBit(9) | SettingBit(8);
  table.SetStackValue(htHW, sgCur, ss::Coupling, 0, 47);  // already what the device has
  table.ChangeSet(0, htHW, sgCur) = SettingBit(ss::Coupling);
  // The last two arguments choose the settings to copy, first for the htHW kind and then for htTR;
  // here no trigger setting takes part.
  table.CopyLevel(0, sgDevice, sgCur, ~TSettingMask(0), 0);
  EXPECT_EQ(table.Value(htHW, sgCur, ss::Range, 0), 48);
  // Setting 9 keeps its old value but still enters the change set below, so a reader learns that
  // it has to be read again. Setting 0, a mask, is neither copied nor marked.
  EXPECT_EQ(table.Value(htHW, sgCur, 9, 0), 0);
  EXPECT_EQ(table.Value(htHW, sgCur, 0, 0), 0);
  // The range arrived; the coupling agreed already and leaves the change set.
  EXPECT_EQ(table.ChangeSet(0, htHW, sgCur), SettingBit(ss::Range) | SettingBit(9));
}

TEST_F(SettingsTableTest, CopyingToTheDeviceCarriesMasksAndMarksThemChanged) {
  table.SetStackValue(htTR, sgNext, 1, -1, 0x262F8);
  table.SetStackValue(htTR, sgNext, ts::PreSamples, -1, 5);
  table.ChangeSet(-1, htTR, sgNext) = 0x2 | SettingBit(ts::PreSamples);
  table.CopyLevel(-1, sgNext, sgDevice, 0, ~TSettingMask(0));
  EXPECT_EQ(table.Value(htTR, sgDevice, 1, -1), 0x262F8);
  EXPECT_EQ(table.Value(htTR, sgDevice, ts::PreSamples, -1), 5);
  // The write mask, setting 1, is copied and marked in Changed, but it stays out of the change
  // set, where only PreSamples arrives.
  EXPECT_EQ(table.Changed(-1, htTR, sgDevice), 0x2 | SettingBit(ts::PreSamples));
  EXPECT_EQ(table.ChangeSet(-1, htTR, sgDevice), SettingBit(ts::PreSamples));
}

TEST_F(SettingsTableTest, AStartSendsIdleChannelsOnlyWhatTheDataDependsOn) {
  const TSettingMask changed = SettingBit(ss::Range) | SettingBit(ss::SampleFrequency);
  for (int32_t channel : {0, 1}) {
    table.NativeMask(channel, htHW, sgNext, true) = 0x700009C0;
    // Setting 1 holds the write mask in force at present, and NativeMask what can be written at
    // all. Both allow these settings, so nothing but the idle state of channel 0 can hold them
    // back.
    table.SetStackValue(htHW, sgNext, 1, channel, 0x700009C0);
    table.SetStackValue(htHW, sgNext, ss::Range, channel, 8);
    table.SetStackValue(htHW, sgNext, ss::SampleFrequency, channel, 9);
    table.ChangeSet(channel, htHW, sgNext) = changed;
  }
  // Channel 1 is enabled and channel 0 stays idle.
  table.SetStackValue(htHW, sgNext, ss::Enabled, 1, 1);
  table.PrepareStart();
  EXPECT_EQ(table.Value(htHW, sgDevice, ss::Range, 0), TSettingsTable::kNotSent);
  EXPECT_EQ(table.Value(htHW, sgDevice, ss::SampleFrequency, 0), 9);
  // The range of the idle channel is held back, not dropped: it stays in the change set for a
  // later start. Channel 1 has sent everything, so its set is empty.
  EXPECT_EQ(table.ChangeSet(0, htHW, sgNext), SettingBit(ss::Range));
  EXPECT_EQ(table.Value(htHW, sgDevice, ss::Range, 1), 8);
  EXPECT_EQ(table.ChangeSet(1, htHW, sgNext), 0u);
}

TEST_F(SettingsTableTest, AStartHoldsBackWhatTheWriteMaskForbidsButTheUseFlag) {
  table.NativeMask(2, htTR, sgNext, true) = SettingBit(ts::Used) | SettingBit(ts::Kind);
  table.SetStackValue(htTR, sgNext, 1, 2, 0);  // nothing writable at present
  table.SetStackValue(htTR, sgNext, ts::Used, 2, -1);
  table.SetStackValue(htTR, sgNext, ts::Kind, 2, 4);
  table.ChangeSet(2, htTR, sgNext) = SettingBit(ts::Used) | SettingBit(ts::Kind);
  table.PrepareStart();
  // The use flag goes out although the present write mask is 0. The kind waits in the change set.
  EXPECT_EQ(table.Value(htTR, sgDevice, ts::Used, 2), -1);
  EXPECT_EQ(table.Value(htTR, sgDevice, ts::Kind, 2), TSettingsTable::kNotSent);
  EXPECT_EQ(table.ChangeSet(2, htTR, sgNext), SettingBit(ts::Kind));
}

TEST_F(SettingsTableTest, CollectingTriggerChangesOnlyLeavesTheOtherKind) {
  table.SetStackValue(htHW, sgNext, ss::Range, 0, 1);
  table.SetStackValue(htTR, sgCur, ts::Used, 2, 1);
  // With true, only trigger changes are collected. The range keeps its mark, so the later call
  // with false still finds it.
  table.CollectChanges(true);
  EXPECT_EQ(table.ChangeSet(0, htHW, sgNext), 0u);
  EXPECT_EQ(table.ChangeSet(2, htTR, sgCur), SettingBit(ts::Used));
  table.CollectChanges(false);
  EXPECT_EQ(table.ChangeSet(0, htHW, sgNext), SettingBit(ss::Range));
}

// ---- masks from the capabilities ----

TScopeLimits BlockScope() {
  TScopeLimits limits;
  limits.MeasuringModes = 1 << mmBlock;
  // The second entry holds the sources for block mode, the one mode this scope has.
  limits.narTriggerSources = {0, 0x3};
  return limits;
}

TEST(SettingsMasks, BandwidthIsReadableWithOneAndWritableWithTwo) {
  const TScopeLimits scope = BlockScope();
  const TSettingMask bandwidth = SettingBit(ss::Bandwidth);
  struct Case {
    QList<double> bandwidths;
    bool read, write;
  };
  // No bandwidth leaves nothing to read, one can be read but leaves no choice, and two make the
  // setting writable.
  for (const Case& c : {Case{{}, false, false}, Case{{2e8}, true, false}, Case{{2e8, 2e7}, true, true}}) {
    TChannelLimits channel;
    channel.darBandwidths = c.bandwidths;
    const TSettingsMasks m = ChannelMasks(scope, channel, sgNext);
    EXPECT_EQ((m.read & bandwidth) != 0, c.read) << c.bandwidths.size();
    EXPECT_EQ((m.write & bandwidth) != 0, c.write) << c.bandwidths.size();
  }
}

TEST(SettingsMasks, ChannelChoicesNeedTwoOptions) {
  TChannelLimits channel;
  channel.dwCouplings = 1;  // DCV only
  channel.narAllRanges[cuV] = {1, 2};
  channel.narAllRanges[cuA] = {1};
  TSettingsMasks m = ChannelMasks(BlockScope(), channel, sgNext);
  EXPECT_FALSE(m.write & SettingBit(ss::Coupling));
  EXPECT_TRUE(m.write & SettingBit(ss::Range));
  // Two couplings are now offered, so coupling becomes writable. Both measure amperes, where one
  // range is listed, so the two volt ranges no longer count and the range is fixed.
  channel.dwCouplings = 4 | 8;  // amperes only, one range
  m = ChannelMasks(BlockScope(), channel, sgNext);
  EXPECT_TRUE(m.write & SettingBit(ss::Coupling));
  EXPECT_FALSE(m.write & (SettingBit(ss::Range) | SettingBit(ss::AutoRanging)));
  EXPECT_FALSE(m.read & (SettingBit(ss::EarthlockEnabled) | SettingBit(ss::EarthlockThreshold)));
}

TEST(SettingsMasks, InstrumentModeAndClockFrequencies) {
  TScopeLimits scope = BlockScope();
  // One frequency for one clock source is enough to read the setting but offers no choice. Two for
  // the other source, added below, make it writable.
  scope.darClockSourceFrequencies[1] = {1e7};
  TSettingsMasks m = InstrumentMasks(scope, sgNext);
  EXPECT_FALSE(m.write & SettingBit(ss::Mode));
  EXPECT_TRUE(m.read & SettingBit(ss::ClockSourceFrequency));
  EXPECT_FALSE(m.write & SettingBit(ss::ClockSourceFrequency));
  EXPECT_FALSE(m.read & SettingBit(ss::ClockOutputFrequency));
  // Two bits are two measuring modes, which makes the mode a choice.
  scope.MeasuringModes = 3;
  scope.darClockSourceFrequencies[0] = {1e7, 2e7};
  m = InstrumentMasks(scope, sgNext);
  EXPECT_TRUE(m.write & SettingBit(ss::Mode));
  EXPECT_TRUE(m.write & SettingBit(ss::ClockSourceFrequency));
}

TEST(SettingsMasks, WithoutTriggerSourcesOnlyTheMasksAreReadable) {
  TScopeLimits scope = BlockScope();
  scope.narTriggerSources = {0, 0};
  // The read mask 0x3 covers settings 0 and 1, the two masks themselves; nothing can be written.
  const TSettingsMasks none{0x3, 0};
  EXPECT_EQ(InstrumentTriggerMasks(scope, {}, sgNext), none);
  EXPECT_EQ(ChannelTriggerMasks(scope, TChannelLimits{}, sgNext), none);
  EXPECT_EQ(TriggerInputTriggerMasks(TTriggerInputLimits{}, sgNext), none);
}

TEST(SettingsMasks, ChannelTriggerSettingsFollowTheOfferedKindsAndConditions) {
  TChannelLimits channel;
  channel.narTriggerKinds = {0, 1 << tkRisingEdge};
  // A single condition can be read but not chosen, so Condition is missing from the write mask and
  // present in the read mask.
  channel.nararTriggerConditions[1][tkRisingEdge] = 1;  // none only
  channel.nTriggerLevelModes = 3;
  TSettingsMasks m = ChannelTriggerMasks(BlockScope(), channel, sgNext);
  EXPECT_TRUE(m.write & SettingBit(ts::Level));
  EXPECT_TRUE(m.write & SettingBit(ts::Hysteresis));
  EXPECT_TRUE(m.write & SettingBit(ts::LevelMode));
  EXPECT_FALSE(m.write & (SettingBit(ts::Kind) | SettingBit(ts::Level2) | SettingBit(ts::Condition) |
                          SettingBit(ts::ConditionTime)));
  EXPECT_TRUE(m.read & SettingBit(ts::Condition));
  EXPECT_FALSE(m.read & SettingBit(ts::Level2));

  channel.narTriggerKinds = {0, (1 << tkRisingEdge) | (1 << tkInWindow)};
  channel.nararTriggerConditions[1][tkInWindow] = 1 | 8 | 16;
  // With one bit left there is a single level mode, so LevelMode loses the write bit it had with
  // 3.
  channel.nTriggerLevelModes = 1;
  m = ChannelTriggerMasks(BlockScope(), channel, sgNext);
  EXPECT_TRUE(m.write & (SettingBit(ts::Kind) | SettingBit(ts::Level2) | SettingBit(ts::Condition) |
                         SettingBit(ts::ConditionTime2)));
  EXPECT_FALSE(m.write & (SettingBit(ts::Hysteresis2) | SettingBit(ts::LevelMode)));
  EXPECT_TRUE(m.read & SettingBit(ts::Conditions));
}

TEST(SettingsMasks, TheChosenKindKeepsItsOwnLevelSettings) {
  // All bits start out set, so each missing bit below was removed by ForChosenKind.
  const TSettingsMasks all{~TSettingMask(0), ~TSettingMask(0)};
  const TSettingsMasks window = ForChosenKind(all, 0x3, 1 << tkInWindow, 0x19, 8);
  EXPECT_TRUE(window.write & SettingBit(ts::Level2));
  EXPECT_FALSE(window.read & SettingBit(ts::Hysteresis));
  EXPECT_TRUE(window.write & (SettingBit(ts::ConditionTime) | SettingBit(ts::ConditionTime2)));
  // Here the masks passed in hold one bit each, so kind and condition offer no choice and their
  // write bits go. An edge also has no second level, while the window above keeps Level2 and gives
  // up Hysteresis.
  const TSettingsMasks edge = ForChosenKind(all, 0x1, 1 << tkAnyEdge, 0x1, 1);
  EXPECT_FALSE(edge.write & (SettingBit(ts::Kind) | SettingBit(ts::Condition) | SettingBit(ts::ConditionTime)));
  EXPECT_TRUE(edge.read & SettingBit(ts::HysteresesSymmetrical));
  EXPECT_FALSE(edge.read & SettingBit(ts::Level2));
}

}  // namespace
