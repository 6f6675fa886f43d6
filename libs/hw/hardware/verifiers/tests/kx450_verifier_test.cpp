/*
 * Covers the KX450 sample clock, which divides a 200 kHz or 250 kHz base, and the verifier and
 * capability record that go with it. The verifier must report the divided rates a request really
 * leads to.
 */
#include "hardware/verifiers/kx450_verifier.h"

#include <gtest/gtest.h>

namespace korvex::hw {
namespace {

TEST(KX450SampleClock, PicksTheBaseWhoseDividedRateIsNearest) {
  struct Case {
    double request;
    uint8_t base;
    uint32_t divider;
  };
  // 50 kHz is reached exactly by 200 kHz / 4 and by 250 kHz / 5. At 1 uHz the divider would be
  // 2e11, so it saturates at 4294967294 on the slower base.
  const Case cases[] = {
      {100e3, kKX450Base200kHz, 2},       {50e3, kKX450Base250kHz, 5},  // equal errors go to 250 kHz
      {250e3, kKX450Base250kHz, 1},       {300e3, kKX450Base250kHz, 1}, {1e-6, kKX450Base200kHz, 4294967294U},
      {0, kKX450Base200kHz, 4294967294U},  // nothing to divide by: the slowest rate
  };
  for (const Case& c : cases) {
    // An output parameter, preset anew so that no base carries over from the previous case.
    uint8_t base = 9;
    EXPECT_EQ(computeKX450SampleClock(c.request, base), c.divider) << c.request;
    EXPECT_EQ(base, c.base) << c.request;
  }
}

TEST(KX450Verifier, StreamsAtDividedBaseClocks) {
  OscilloscopeInfo info;
  info.channels.resize(2);
  fillKX450OscilloscopeInfo(info);
  const auto verify = createKX450OscilloscopeVerify(info);
  const ChannelEnables one = {true, false};
  EXPECT_DOUBLE_EQ(verify->verifySampleRate(100e3, kMeasureModeStream, 16, one), 100e3);
  EXPECT_DOUBLE_EQ(verify->verifySampleRate(300e3, kMeasureModeStream, 16, one), 250e3);
  EXPECT_DOUBLE_EQ(verify->verifySampleRate(90e3, kMeasureModeStream, 16, one), 250e3 / 3);
  // The device streams only, so a block request has no rate and gives 0.
  EXPECT_EQ(verify->verifySampleRate(100e3, kMeasureModeBlock, 16, one), 0);
  EXPECT_EQ(verify->verifyRecordLength(0, kMeasureModeStream, 16, one), 1U);
  EXPECT_EQ(verify->verifyRecordLength(1 << 24, kMeasureModeStream, 16, one), 1048576U);
  EXPECT_EQ(info.measureModes, 1U);
  EXPECT_EQ(info.recordLengthMax[kMeasureModeStream], 1048576U);
  // The fill writes into existing channel entries, so the channels are sized before it is called.
  EXPECT_TRUE(info.channels[1].isIsolated);
  EXPECT_EQ(info.channels[1].ranges[0].back(), 450);
  EXPECT_EQ(info.channels[1].triggerConditions[3], 5U);
}

}  // namespace
}  // namespace korvex::hw
