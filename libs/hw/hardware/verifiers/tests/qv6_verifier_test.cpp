/*
 * Checks the QV6 oscilloscope verifier, where the number of channels in use decides the rate, the
 * record length and whether another channel may join. A variant argument given at creation lowers
 * the limits, so some tests build a second, slower verifier from the same record. The requested
 * rate, resolution and channel use also select a pair of converter mode numbers. The capability
 * record itself depends on the product id, and an id that is not known is refused with an
 * exception.
 */
#include "hardware/verifiers/qv6_verifier.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace korvex::hw {
namespace {

class QV6VerifierTest : public ::testing::Test {
 protected:
  QV6VerifierTest() {
    info_.channels.resize(4);
    fillQV6OscilloscopeInfo(info_, 25);
    verify_ = createQV6OscilloscopeVerify(info_, 0);
  }
  OscilloscopeInfo info_;
  std::shared_ptr<HardwareOscilloscopeVerifyQV6> verify_;
};

TEST_F(QV6VerifierTest, SampleRateFallsWithTheNumberOfChannels) {
  struct Case {
    ChannelEnables enables;
    uint8_t resolution;
    double request;
    double expected;
  };
  // At 8 bits one channel reaches 1 GHz, two 500 MHz and three 200 MHz. A request for 800 MHz
  // answers 500 MHz although 1 GHz is nearer, so the step above is not taken here. Lower rates are
  // divided: 200 MHz / 30 MHz = 6.67 gives a divider of 7. At 16 bits 100 MHz / 16 leaves 6.25 MHz
  // as the top rate.
  const Case cases[] = {
      {{true, false, false, false}, 8, 800e6, 500e6},     {{true, false, false, false}, 8, 1.2e9, 1e9},
      {{true, true, false, false}, 8, 800e6, 500e6},      {{true, true, true, false}, 8, 800e6, 200e6},
      {{true, false, false, false}, 8, 30e6, 200e6 / 7},  {{true, false, false, false}, 12, 150e6, 100e6},
      {{true, false, false, false}, 12, 600e6, 500e6},    {{true, true, false, false}, 12, 600e6, 200e6},
      {{true, true, true, true}, 12, 600e6, 100e6},       {{true, false, false, false}, 14, 30e6, 100e6 / 3},
      {{true, false, false, false}, 16, 1e6, 6.25e6 / 6}, {{true, false, false, false}, 16, 100e6, 6.25e6},
      {{true, false, false, false}, 10, 1e6, 0},
  };
  for (const Case& c : cases) {
    EXPECT_DOUBLE_EQ(verify_->verifySampleRate(c.request, kMeasureModeBlock, c.resolution, c.enables), c.expected)
        << c.request << " at " << int(c.resolution);
  }
  const auto slow = createQV6OscilloscopeVerify(info_, kQV6SlowVariant);
  // One channel still gets 500 MHz, but three fall to 100 MHz instead of 200 MHz. The 16-bit limit
  // is half of the usual 6.25 MHz.
  EXPECT_DOUBLE_EQ(slow->verifySampleRate(800e6, kMeasureModeBlock, 8, {true, false, false, false}), 500e6);
  EXPECT_DOUBLE_EQ(slow->verifySampleRate(800e6, kMeasureModeBlock, 8, {true, true, true, false}), 100e6);
  EXPECT_DOUBLE_EQ(slow->getQV6RateLimit(16, 1), 50e6 / 16);
}

TEST_F(QV6VerifierTest, ConverterModeAndChannelAvailability) {
  using Mode = std::pair<int32_t, int32_t>;
  // The alias is needed inside the macro: the comma between the template arguments of std::pair
  // would otherwise be read as separating macro arguments.
  EXPECT_EQ(verify_->chooseQV6ConverterMode(8, 800e6, false), Mode(0, 0));
  EXPECT_EQ(verify_->chooseQV6ConverterMode(8, 500e6, false), Mode(1, 1));
  EXPECT_EQ(verify_->chooseQV6ConverterMode(8, 200e6, true), Mode(2, 2));
  EXPECT_EQ(verify_->chooseQV6ConverterMode(12, 150e6, true), Mode(4, 2));
  EXPECT_EQ(verify_->chooseQV6ConverterMode(12, 300e6, false), Mode(3, 1));
  EXPECT_EQ(verify_->chooseQV6ConverterMode(16, 1e6, false), Mode(5, 3));
  // An unsupported resolution still gets a pair of its own, (6, 4), while the rate check answers 0
  // for it.
  EXPECT_EQ(verify_->chooseQV6ConverterMode(10, 1e6, false), Mode(6, 4));
  const auto slow = createQV6OscilloscopeVerify(info_, kQV6SlowVariant);
  // The flag alone changes the mode here, with resolution and rate held the same.
  EXPECT_EQ(slow->chooseQV6ConverterMode(8, 150e6, false), Mode(1, 1));
  EXPECT_EQ(slow->chooseQV6ConverterMode(8, 150e6, true), Mode(2, 2));

  struct Case {
    uint16_t channel;
    double rate;
    uint8_t resolution;
    ChannelEnables enables;
    bool available;
  };
  // The channel asked about is counted together with those enabled, and once only if it is already
  // among them. At 800 MHz one channel fits, so channel 0 is refused beside channel 2; at 400 MHz
  // two fit, and it does not matter which two.
  const Case cases[] = {
      {1, 800e6, 8, {false, false, false, false}, true}, {2, 800e6, 8, {false, false, true, false}, true},
      {0, 800e6, 8, {false, false, true, false}, false}, {0, 400e6, 8, {true, true, false, false}, true},
      {2, 400e6, 8, {true, true, false, false}, false},  {2, 400e6, 8, {true, false, false, false}, true},
      {3, 100e6, 8, {true, true, true, true}, true},     {0, 1e6, 10, {}, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(verify_->isChannelAvailable(c.channel, kMeasureModeBlock, c.rate, c.resolution, c.enables), c.available)
        << "channel " << c.channel << " at " << c.rate;
  }
  // The block limits are not applied to streaming, so even a resolution that was refused above is
  // accepted.
  EXPECT_TRUE(verify_->isChannelAvailable(0, kMeasureModeStream, 800e6, 10, {}));
  const ChannelEnables two = {true, true, false, false};
  EXPECT_TRUE(verify_->isChannelTriggerAvailable(1, kMeasureModeBlock, 400e6, 8, two, {false, true, false, false}));
  // Trigger channels count as well: triggers on channels 0 and 2 together with channel 1 make
  // three channels, and 400 MHz allows two.
  EXPECT_FALSE(verify_->isChannelTriggerAvailable(1, kMeasureModeBlock, 400e6, 8, two, {true, false, true, false}));
  EXPECT_FALSE(verify_->isChannelTriggerAvailable(1, kMeasureModeStream, 400e6, 8, two, {}));
}

TEST_F(QV6VerifierTest, RecordLengthAndTriggerTimingFollowTheMemoryAndClock) {
  // Three channels take the share of four: 256 million / 2 bytes / 4 = 32 million samples. At 8
  // bits one channel has all 256 million and two have half each.
  EXPECT_EQ(verify_->verifyRecordLength(500000000, kMeasureModeBlock, 12, {true, true, true, false}), 32000000U);
  EXPECT_EQ(verify_->verifyRecordLength(500000000, kMeasureModeBlock, 8, {true, true, false, false}), 128000000U);
  EXPECT_EQ(verify_->verifyRecordLength(500000000, kMeasureModeBlock, 8, {true, false, false, false}), 256000000U);
  // The shortest trigger time is 40 samples, or 40 ns at 1 GHz. A longer one that is already a
  // whole count, such as 1 µs, is kept.
  EXPECT_DOUBLE_EQ(verify_->verifyTriggerTime(0, 0, 10e-9, kMeasureModeBlock, 1e9, 0, 2), 40e-9);
  EXPECT_DOUBLE_EQ(verify_->verifyTriggerTime(0, 0, 1e-6, kMeasureModeBlock, 1e9, 0, 2), 1e-6);
  EXPECT_EQ(verify_->verifyTriggerTime(0, 0, 1e-6, kMeasureModeBlock, 0, 0, 2), 1e-6);
  // The timeout counts at 125 MHz, an eighth of the sample rate, so one tick of 8 ns is the
  // minimum and 2^32 - 1 ticks, about 34 s, the maximum.
  EXPECT_DOUBLE_EQ(verify_->verifyTriggerTimeout(1e-9, kMeasureModeBlock, 1e9), 8e-9);
  EXPECT_DOUBLE_EQ(verify_->verifyTriggerTimeout(100, kMeasureModeBlock, 1e9), 4294967295 / 125e6);
  EXPECT_EQ(verify_->verifyTriggerTimeout(-1, kMeasureModeBlock, 1e9), -1);
  // The delay ends at 2^33 - 2^26 samples, about 8.5 s at 1 GHz.
  EXPECT_DOUBLE_EQ(verify_->verifyTriggerDelay(100, kMeasureModeBlock, 1e9), 8522825728 / 1e9);
  EXPECT_EQ(verify_->verifyTriggerDelay(1, kMeasureModeBlock, 0), 0);
  EXPECT_DOUBLE_EQ(verify_->verifyEarthlockThreshold(0, 0.0456), 0.05);
  // The threshold is capped at 0.1.
  EXPECT_DOUBLE_EQ(verify_->verifyEarthlockThreshold(0, 0.5), 0.1);
}

TEST_F(QV6VerifierTest, FillDependsOnTheProductId) {
  EXPECT_EQ(info_.recordLengthMax[kMeasureModeStream], 134217728U);
  EXPECT_EQ(info_.sampleRateMax[kMeasureModeStream], (std::vector<double>{200e6, 100e6, 100e6, 100e6}));
  EXPECT_TRUE(info_.channels[0].isDifferential);
  EXPECT_TRUE(info_.channels[0].hasEarthlock);
  // For this product channel 0 has more trigger kinds than the others: channel 1 has just the low
  // seven bits, and its condition entry 2 is empty.
  EXPECT_EQ(info_.channels[0].triggerKinds, 0x61FFU);
  EXPECT_EQ(info_.channels[0].triggerConditions[13], 30U);
  EXPECT_EQ(info_.channels[1].triggerKinds, 127U);
  EXPECT_EQ(info_.channels[1].triggerConditions[2], 0U);
  EXPECT_EQ(info_.channels[1].ranges[4].size(), 14U);
  OscilloscopeInfo plain;
  plain.channels.resize(2);
  fillQV6OscilloscopeInfo(plain, 34);
  EXPECT_FALSE(plain.channels[1].isDifferential);
  EXPECT_FALSE(plain.channels[1].hasEarthlock);
  EXPECT_EQ(plain.channels[1].ranges[4].front(), 1e3);
  OscilloscopeInfo unknown;
  unknown.channels.resize(2);
  // The record already has channels here, so the product id is what causes the exception.
  EXPECT_THROW(fillQV6OscilloscopeInfo(unknown, 99), std::runtime_error);
}

}  // namespace
}  // namespace korvex::hw
