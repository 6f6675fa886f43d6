/*
 * Drives a verifier that joins several devices into one with consecutive channel numbers. Combined
 * channels are looked up in a map of member and local channel, and the channel enables are cut
 * into one slice per member before a request is passed on. Recording members with fixed limits
 * show which slices arrive and how their answers are merged, while the QV5 and QV6 test uses real
 * rules. The recorders are shared by the fixture, so a check on the last recorded slice has to
 * follow its call directly.
 */
#include "hardware/verifiers/combined_verifier.h"

#include <gtest/gtest.h>

#include <vector>

#include "hardware/verifiers/qv5_verifier.h"
#include "hardware/verifiers/qv6_verifier.h"

namespace korvex::hw {
namespace {

// Records every channel-enable slice a member is asked about.
class RecordingVerify : public AbstractHardwareOscilloscopeVerify {
 public:
  RecordingVerify(const OscilloscopeInfo& info, uint64_t recordLengthMax)
      : AbstractHardwareOscilloscopeVerify(info), recordLengthMax_(recordLengthMax) {}
  // Answers with a fixed cap, so the fold over several members can be told from the final value:
  // caps of 400000 and 300000 must give 300000.
  uint64_t verifyRecordLength(uint64_t recordLength, int32_t, uint8_t, const ChannelEnables& enables) const override {
    seen.push_back(enables);
    return std::min(recordLength, recordLengthMax_);
  }
  // Depends on the parity of the local channel number, which shows whether the combined number was
  // translated before the call.
  bool isChannelAvailable(uint16_t channel, int32_t, double, uint8_t, const ChannelEnables& enables) const override {
    seen.push_back(enables);
    return channel % 2 == 0;
  }
  // Records the trigger slice instead of the channel enables, since the trigger slice is what the
  // wireless rule works on. Local channel 3 is refused, so a refusal by the member can be provoked
  // on purpose.
  bool isChannelTriggerAvailable(uint16_t channel, int32_t, double, uint8_t, const ChannelEnables&,
                                 const ChannelEnables& triggerEnables) const override {
    seen.push_back(triggerEnables);
    return channel != 3;
  }
  // Mutable because the overridden checks are const but still have to log their arguments.
  mutable std::vector<ChannelEnables> seen;

 private:
  uint64_t recordLengthMax_;
};

class CombinedVerifierTest : public ::testing::Test {
 protected:
  CombinedVerifierTest() {
    memberInfo_.measureModes = 3;
    memberInfo_.resolutions = {8};
    memberInfo_.sampleRateMax = {std::vector<double>{1e6}, std::vector<double>{100e6}};
    memberInfo_.sampleRateMin = {std::vector<double>{1}, std::vector<double>{1}};
    memberInfo_.recordLengthMax = {1000000, 1000000};
    memberInfo_.channels.resize(4);
    // The combined record starts as a copy of the member record, so modes, resolutions and rates
    // agree; channels and record lengths are then raised.
    combinedInfo_ = memberInfo_;
    combinedInfo_.channels.resize(8);
    // Above the 2000000 samples requested in the slice test, so the lower result there comes from
    // the members and not from this record.
    combinedInfo_.recordLengthMax = {5000000, 5000000};
    first_ = std::make_shared<RecordingVerify>(memberInfo_, 400000);
    second_ = std::make_shared<RecordingVerify>(memberInfo_, 300000);
  }

  // Fills both the member list and the channel map, which have to agree: combined channels 0 to 3
  // belong to the first member and 4 to 7 to the second. Channel 5, for example, maps to local
  // channel 1 of the second member.
  void assemble(AbstractHardwareOscilloscopeVerifyCombined& combined) {
    combined.members() = {first_, second_};
    for (uint16_t i = 0; i < 8; ++i) combined.channelMap().push_back({i < 4 ? first_ : second_, uint16_t(i % 4)});
  }

  OscilloscopeInfo memberInfo_;
  OscilloscopeInfo combinedInfo_;
  std::shared_ptr<RecordingVerify> first_;
  std::shared_ptr<RecordingVerify> second_;
};

TEST_F(CombinedVerifierTest, EachMemberSeesOnlyItsOwnSliceAndNarrowsTheValue) {
  AbstractHardwareOscilloscopeVerifyCombined combined(combinedInfo_);
  assemble(combined);
  // Bits 0 to 3 go to the first member and bits 4 to 7 to the second, so the two slices differ and
  // a swapped or shifted cut would show.
  const ChannelEnables enables = {true, false, false, false, false, true, true, false};
  EXPECT_EQ(combined.verifyRecordLength(2000000, kMeasureModeBlock, 8, enables), 300000U);
  // One call on the combination leads to one question to the member; the size is asserted first
  // because the next line reads element 0.
  ASSERT_EQ(first_->seen.size(), 1U);
  EXPECT_EQ(first_->seen[0], (ChannelEnables{true, false, false, false}));
  EXPECT_EQ(second_->seen[0], (ChannelEnables{false, true, true, false}));

  // Channel 6 is local channel 2 and even, so the member accepts it; channel 5 is local channel 1
  // and is refused.
  EXPECT_TRUE(combined.isChannelAvailable(6, kMeasureModeBlock, 1e6, 8, enables));
  EXPECT_FALSE(combined.isChannelAvailable(5, kMeasureModeBlock, 1e6, 8, enables));
  EXPECT_EQ(second_->seen.back(), (ChannelEnables{false, true, true, false}));
  EXPECT_FALSE(combined.isChannelAvailable(8, kMeasureModeBlock, 1e6, 8, enables)) << "outside the map";
}

TEST_F(CombinedVerifierTest, TimeoutWaitsForEverAndEmptyCombinationsUseTheBaseRules) {
  AbstractHardwareOscilloscopeVerifyCombined combined(combinedInfo_);
  // The requested timeout has no influence: block mode gives -1 for negative, zero and positive
  // values alike, and stream mode gives 0.
  for (const double timeout : {-1.0, 0.0, 0.5, 100.0}) {
    EXPECT_EQ(combined.verifyTriggerTimeout(timeout, kMeasureModeBlock, 1e6), -1);
    EXPECT_EQ(combined.verifyTriggerTimeout(timeout, kMeasureModeStream, 1e6), 0);
  }
  // With neither members nor map set, the combination has to answer like the plain base class
  // built on the same record.
  const AbstractHardwareOscilloscopeVerify base(combinedInfo_);
  const ChannelEnables one = {true, false, false, false, false, false, false, false};
  EXPECT_EQ(combined.verifyRecordLength(9000000, kMeasureModeStream, 8, one),
            base.verifyRecordLength(9000000, kMeasureModeStream, 8, one));
  // 100 MHz is the block maximum of the combined record, since no member is there to narrow it.
  EXPECT_EQ(combined.verifySampleRate(1e9, kMeasureModeBlock, 8, one), 100e6);
  EXPECT_EQ(combined.verifyTriggerTime(3, 0, -1, kMeasureModeBlock, 1e6, 0, 2), 0);
}

TEST_F(CombinedVerifierTest, WirelessTriggersStayWithinTheMemberThatHasOne) {
  HardwareOscilloscopeVerifyCombinedWCMI wireless(combinedInfo_);
  assemble(wireless);
  EXPECT_EQ(wireless.getKind(), 0x1000U);
  const ChannelEnables all(8, true);
  const ChannelEnables none(8, false);
  // No trigger anywhere: the member decides.
  EXPECT_TRUE(wireless.isChannelTriggerAvailable(5, kMeasureModeBlock, 1e6, 8, all, none));
  // Channel 7 is local channel 3, which the recording member refuses by itself.
  EXPECT_FALSE(wireless.isChannelTriggerAvailable(7, kMeasureModeBlock, 1e6, 8, all, none));
  // A trigger on the second member's first channel closes the first member.
  ChannelEnables second = none;
  // Index 4 is the first channel of the second member, so its slice holds the trigger and the
  // slice of the first member is empty.
  second[4] = true;
  EXPECT_FALSE(wireless.isChannelTriggerAvailable(3, kMeasureModeBlock, 1e6, 8, all, second));
  // Local channel 0 would be accepted by the member, so this refusal can come only from the
  // wireless rule. Channel 3 above would be refused by the member as well.
  EXPECT_FALSE(wireless.isChannelTriggerAvailable(0, kMeasureModeBlock, 1e6, 8, all, second));
  EXPECT_TRUE(wireless.isChannelTriggerAvailable(6, kMeasureModeBlock, 1e6, 8, all, second));
  EXPECT_EQ(second_->seen.back(), (ChannelEnables{true, false, false, false}));
  // The cable combination has no such rule.
  AbstractHardwareOscilloscopeVerifyCombined cable(combinedInfo_);
  assemble(cable);
  // Same channel and same triggers as the refused wireless request, which isolates the rule as the
  // difference between the two classes.
  EXPECT_TRUE(cable.isChannelTriggerAvailable(0, kMeasureModeBlock, 1e6, 8, all, second));
}

TEST(CombinedVerifier, RealMembersFoldSampleRatesAndTriggerTimes) {
  OscilloscopeInfo qv5Info;
  qv5Info.channels.resize(2);
  fillQV5OscilloscopeInfo(qv5Info, 2, 0);
  OscilloscopeInfo qv6Info;
  qv6Info.channels.resize(2);
  fillQV6OscilloscopeInfo(qv6Info, 24);
  OscilloscopeInfo combinedInfo = qv5Info;
  combinedInfo.channels.resize(4);
  // The combined maximum is set above the 800 MHz requested below, so the lower results show the
  // limits of the members.
  combinedInfo.sampleRateMax[kMeasureModeBlock] = {1e9, 1e9, 1e9, 1e9};
  AbstractHardwareOscilloscopeVerifyCombined combined(combinedInfo);
  const auto qv5 = createQV5OscilloscopeVerify(qv5Info);
  const auto qv6 = createQV6OscilloscopeVerify(qv6Info, 0);
  combined.members() = {qv5, qv6};
  // Local channel numbers start again at 0 for the QV6, so combined channel 2 is its first
  // channel.
  combined.channelMap() = {{qv5, 0}, {qv5, 1}, {qv6, 0}, {qv6, 1}};
  // The QV5 pair limits 8 bits on channels 0 and 1 to 200 MHz; the QV6 takes that as is.
  EXPECT_DOUBLE_EQ(combined.verifySampleRate(800e6, kMeasureModeBlock, 8, {true, true, true, false}), 200e6);
  // With one QV5 channel switched off the same request reaches 500 MHz, so the limit depends on
  // the slice and not on the combined channel count.
  EXPECT_DOUBLE_EQ(combined.verifySampleRate(800e6, kMeasureModeBlock, 8, {true, false, true, false}), 500e6);
  // Trigger times go to the owning member with its own channel number.
  EXPECT_DOUBLE_EQ(combined.verifyTriggerTime(2, 0, 10e-9, kMeasureModeBlock, 1e9, 0, 2), 40e-9);
  // The same 10 ns request stays as it is on the QV5 but becomes 40 ns on channel 2, which the QV6
  // owns.
  EXPECT_DOUBLE_EQ(combined.verifyTriggerTime(0, 0, 10e-9, kMeasureModeBlock, 1e9, 0, 2), 10e-9);
  // With channel 0 alone enabled at 500 MHz, the QV5 refuses a trigger on its disabled channel 1
  // and accepts one on channel 0.
  EXPECT_FALSE(combined.isChannelTriggerAvailable(1, kMeasureModeBlock, 500e6, 8, {true, false, false, false}, {}));
  EXPECT_TRUE(combined.isChannelTriggerAvailable(0, kMeasureModeBlock, 500e6, 8, {true, false, false, false}, {}));
}

TEST(MemberSlice, CutsTheBitsOfOneMember) {
  const ChannelEnables combined = {true, false, true, true, false};
  EXPECT_EQ(memberSlice(combined, 2, 2), (ChannelEnables{true, true}));
  // Start 4 and count 3 reach past the five given enables. Index 4 is false and the two positions
  // after the end are filled with false, so the slice still has the full member size.
  EXPECT_EQ(memberSlice(combined, 4, 3), (ChannelEnables{false, false, false}));
  EXPECT_TRUE(memberSlice(combined, 0, 0).empty());
}

}  // namespace
}  // namespace korvex::hw
