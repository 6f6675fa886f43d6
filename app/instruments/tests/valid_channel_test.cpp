// SPDX-License-Identifier: GPL-3.0-or-later
// The valid channel: connector and input from the description, connection-test object,
// Earthlock thresholds, the record length kept with the table, and the signal change flags.
#include "instruments/tests/test_valid_hw.h"

#include "instruments/control_settings.h"
#include "signals/signal.h"

#include <gtest/gtest.h>

namespace ss = scope_setting;

namespace {

using ValidChannel = ValidHWTest;

// Section names count from 1, so [Ch2] describes ValidChannel(1). A channel's own entry wins over
// [ChDefault] even if it is not recognised: "ban" in lower case gives BNC, not the default's dual
// banana.
TEST_F(ValidChannel, ConnectorTypeFallsBackToChDefaultAndComparesExactly) {
  auto plain = Build("[Scope]\nChannelCount=2\n");
  EXPECT_EQ(plain->ValidChannel(0)->GetConnectorKind(), ckBNC);
  auto banana = Build(
      "[Scope]\nChannelCount=3\n[ChDefault]\nConnectorType=BAN\nInputDifferential=1\n"
      "[Ch2]\nConnectorType=BNC\nInputDifferential=0\n[Ch3]\nConnectorType=ban\n");
  EXPECT_EQ(banana->ValidChannel(0)->GetConnectorKind(), ckDualBanana);
  EXPECT_EQ(banana->ValidChannel(1)->GetConnectorKind(), ckBNC);
  EXPECT_EQ(banana->ValidChannel(2)->GetConnectorKind(), ckBNC);
  EXPECT_TRUE(banana->ValidChannel(0)->GetIsDifferential());
  EXPECT_FALSE(banana->ValidChannel(1)->GetIsDifferential());
  EXPECT_TRUE(banana->ValidChannel(0)->ShowProbeGain());
}

// Without the entry the query itself yields null, so callers can tell "cannot test" from "not
// tested yet", which is tsUndefined on a channel that has the object.
TEST_F(ValidChannel, AChannelWithoutConnectionTestAnswersNoConnectionTestInterface) {
  auto hw = Build("[Scope]\nChannelCount=2\n[Ch2]\nHasConnectionTest=1\n");
  EXPECT_FALSE(QueryAs<IChannelConnectionTest>(hw->ValidChannel(0)->OwnUnknown()));
  ComPtr<IChannelConnectionTest> test = QueryAs<IChannelConnectionTest>(hw->ValidChannel(1)->OwnUnknown());
  ASSERT_TRUE(test);
  EXPECT_EQ(test->GetConnected(), tsUndefined);
}

// The list runs from 0.01 to 0.20. Only [Ch1] has the entry, so channel 1 must not report the
// threshold among its supported settings.
TEST_F(ValidChannel, EarthlockOffersTwentyThresholds) {
  auto hw = Build("[Scope]\nChannelCount=2\n[Ch1]\nHasEarthlock=1\n");
  const std::vector<double>& list = hw->Channel(0)->Thresholds();
  ASSERT_EQ(list.size(), 20u);
  EXPECT_NEAR(list.front(), 0.01, 1e-12);
  EXPECT_NEAR(list.back(), 0.20, 1e-12);
  EXPECT_TRUE(hw->Value(htHW, sgNext, ss::SupportsSet, 0) & SettingBit(ss::EarthlockThreshold));
  EXPECT_FALSE(hw->Value(htHW, sgNext, ss::SupportsGet, 1) & SettingBit(ss::EarthlockThreshold));
}

TEST_F(ValidChannel, DataSizeKeepsTheCurrentRecordLengthOfTheTable) {
  auto hw = Build("[Scope]\nChannelCount=1\n");
  TTestValidChannel* channel = hw->Channel(0);
  EXPECT_EQ(channel->GetDataSize(), 5000);
  EXPECT_EQ(channel->samples.size(), 5000u);
  // Clears the bits left from building the instrument, so those found below come from SetDataSize.
  hw->Table().ChangeSet(0, htHW, sgNext) = 0;
  hw->Table().ChangeSet(-1, htHW, sgNext) = 0;
  // Writing the length already held must not mark anything as changed.
  channel->SetDataSize(5000);
  EXPECT_EQ(hw->Table().ChangeSet(0, htHW, sgNext), 0u);
  // A new length goes to the current level of both channel and instrument and marks DataSize in
  // the next level's change sets. The channel's Changed mask at the current level stays empty.
  channel->SetDataSize(800);
  EXPECT_EQ(hw->Value(htHW, sgCur, ss::DataSize, 0), 800);
  EXPECT_EQ(hw->Value(htHW, sgCur, ss::DataSize, -1), 800);
  EXPECT_EQ(hw->Table().ChangeSet(0, htHW, sgNext), SettingBit(ss::DataSize));
  EXPECT_EQ(hw->Table().ChangeSet(-1, htHW, sgNext), SettingBit(ss::DataSize));
  EXPECT_EQ(hw->Table().Changed(0, htHW, sgCur), 0u);
}

TEST_F(ValidChannel, AStartAloneRaisesASignalChangeWithoutFlags) {
  auto hw = Build("[Scope]\nChannelCount=1\n");
  TTestValidChannel* channel = hw->Channel(0);
  channel->signalChanges.clear();
  channel->NotifySettingsChanged(sgCur, SettingBit(ss::MeasurementCount), 0);
  ASSERT_EQ(channel->signalChanges.size(), 1u);
  // A mask of 0 is still a notification: the signal hears of the start, though none of its
  // properties changed.
  EXPECT_EQ(channel->signalChanges.front(), 0u);
  channel->NotifySettingsChanged(sgNext, SettingBit(ss::MeasurementCount), 0);
  EXPECT_EQ(channel->signalChanges.size(), 1u);  // only the current level concerns the signal
}

}  // namespace
