/*
 * Checks a verifier that offers block mode on top of a stream-only KX450. It is built from an
 * emulated record and the verifier of the real device: sample rates follow the stream rules in
 * both modes, while block record lengths follow the emulated record. Trigger timeouts and times
 * are turned into whole sample periods, so the sample rate passed in decides their granularity.
 */
#include "hardware/verifiers/emulated_block_verifier.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "hardware/verifiers/kx450_verifier.h"

namespace korvex::hw {
namespace {

// A stream-only KX450 and the record its emulated block mode presents.
struct Wrapped {
  OscilloscopeInfo stream;
  OscilloscopeInfo emulated;
  std::unique_ptr<HardwareOscilloscopeVerifyVirtualBlockMode> verify;

  // The stream record is filled first and then copied, because the block entries of the copy are
  // derived from it. The parameter sets the block maximum apart from the stream maximum.
  explicit Wrapped(uint64_t blockRecordLengthMax) {
    stream.channels.resize(1);
    fillKX450OscilloscopeInfo(stream);
    emulated = stream;
    // Adds the block bit to the mask while keeping the stream bit that the KX450 record already
    // has.
    emulated.measureModes |= 1U << kMeasureModeBlock;
    emulated.recordLengthMax[kMeasureModeBlock] = blockRecordLengthMax;
    emulated.sampleRateMax[kMeasureModeBlock] = stream.sampleRateMax[kMeasureModeStream];
    emulated.sampleRateMin[kMeasureModeBlock] = stream.sampleRateMin[kMeasureModeStream];
    verify =
        std::make_unique<HardwareOscilloscopeVerifyVirtualBlockMode>(emulated, createKX450OscilloscopeVerify(stream));
  }
};

const ChannelEnables kOne = {true};

TEST(EmulatedBlockVerifier, IdentifiesItself) {
  Wrapped wrapped(1048576);
  EXPECT_EQ(wrapped.verify->getKind(), 0x1001U);
  EXPECT_EQ(wrapped.verify->getVersion(), 5U);
  EXPECT_EQ(wrapped.verify->getData(), nullptr);
  EXPECT_EQ(wrapped.verify->getDataSize(), 0U);
  // The wrapper cannot work without a verifier to wrap, so a null one is refused at construction.
  EXPECT_THROW(HardwareOscilloscopeVerifyVirtualBlockMode(wrapped.emulated, nullptr), std::invalid_argument);
}

TEST(EmulatedBlockVerifier, SamplesAtTheStreamRatesInEveryMode) {
  Wrapped wrapped(1048576);
  for (const int32_t mode : {kMeasureModeStream, kMeasureModeBlock}) {
    EXPECT_DOUBLE_EQ(wrapped.verify->verifySampleRate(100e3, mode, 16, kOne), 100e3) << mode;
    // 250 kHz / 3 is about 83.3 kHz and misses 90 kHz by 6.7 kHz; 200 kHz / 2 would miss it by 10
    // kHz.
    EXPECT_DOUBLE_EQ(wrapped.verify->verifySampleRate(90e3, mode, 16, kOne), 250e3 / 3) << mode;
  }
}

TEST(EmulatedBlockVerifier, BlockRecordsFollowTheEmulatedRecord) {
  Wrapped wrapped(500000);
  // 1 << 22 is 4194304, above both maxima, so block mode yields the 500000 of the emulated record
  // and stream mode the 1048576 of the device.
  EXPECT_EQ(wrapped.verify->verifyRecordLength(1 << 22, kMeasureModeBlock, 16, kOne), 500000U);
  EXPECT_EQ(wrapped.verify->verifyRecordLength(1 << 22, kMeasureModeStream, 16, kOne), 1048576U);
  EXPECT_EQ(wrapped.verify->verifyRecordLength(0, kMeasureModeStream, 16, kOne), 1U);
}

TEST(EmulatedBlockVerifier, TimeoutsAreWholeSamplePeriods) {
  Wrapped wrapped(1048576);
  const auto& v = *wrapped.verify;
  // Exactly -1 is passed through unchanged, while another negative value such as -5 becomes 0.
  EXPECT_EQ(v.verifyTriggerTimeout(-1, kMeasureModeBlock, 1000), -1);
  // 0.1234567 s at 1 kHz is 123.4567 periods, which become 123 periods or 0.123 s.
  EXPECT_DOUBLE_EQ(v.verifyTriggerTimeout(0.1234567, kMeasureModeBlock, 1000), 0.123);
  EXPECT_EQ(v.verifyTriggerTimeout(-5, kMeasureModeBlock, 1000), 0);
  // The period count saturates at the largest 64-bit unsigned value instead of overflowing.
  EXPECT_DOUBLE_EQ(v.verifyTriggerTimeout(1e30, kMeasureModeBlock, 1e6), 18446744073709551615.0 / 1e6);
  EXPECT_EQ(v.verifyTriggerTimeout(0.5, kMeasureModeBlock, 0), 0.5);  // no rate: nothing to round to
}

TEST(EmulatedBlockVerifier, TriggerTimesOnlyForLongerThan) {
  Wrapped wrapped(1048576);
  const auto& v = *wrapped.verify;
  // 2.5 periods of 1 ms become 3 periods, and a negative time becomes 0.
  EXPECT_DOUBLE_EQ(v.verifyTriggerTime(0, 0, 2.5e-3, kMeasureModeBlock, 1000, 2, 2), 3e-3);
  EXPECT_DOUBLE_EQ(v.verifyTriggerTime(0, 0, -1, kMeasureModeBlock, 1000, 2, 2), 0);
  // 1e12 periods are requested; the count stops at 4294967294, two below 2^32.
  EXPECT_DOUBLE_EQ(v.verifyTriggerTime(0, 0, 1e9, kMeasureModeBlock, 1000, 3, 2), 4294967294.0 / 1000);
  // Without a sample rate no period exists, so the result is 0. This differs from the timeout,
  // which keeps its value.
  EXPECT_EQ(v.verifyTriggerTime(0, 0, 1e-3, kMeasureModeBlock, 0, 2, 2), 0);
  EXPECT_THROW(v.verifyTriggerTime(0, 0, 1e-3, kMeasureModeBlock, 1000, 2, 0), std::runtime_error);
}

}  // namespace
}  // namespace korvex::hw
