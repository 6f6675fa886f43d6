/*
 * The tests send numeric request codes through objectIo() and check both the status and what was
 * written. For the codes that return data, the size argument carries the buffer size in and, on
 * success, the byte count out. The answers come from the device info and from whichever verifier
 * is installed, so tests change those first and then ask again. The last tests cover the event
 * signal and the initial battery state.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "hardware/tests/fake_oscilloscope.h"

namespace korvex::hw::testing {
namespace {

// A verifier that carries a model state block, as model verifiers do.
class BlockVerify : public AbstractHardwareVerify {
 public:
  // The number comes back as the answer to code 79; the block's size and bytes answer codes 78 and
  // 77.
  BlockVerify() : AbstractHardwareVerify(0x77) {}
  void* getData() override { return block.data(); }
  uint32_t getDataSize() const override { return static_cast<uint32_t>(block.size()); }
  std::vector<uint8_t> block{1, 2, 3, 4, 5, 6};
};

class HardwareRootTest : public ::testing::Test {
 protected:
  uint32_t io(uint32_t code, const void* input, uint32_t inputSize, void* output, uint32_t* outputSize) {
    return hardware.objectIo(code, input, inputSize, output, outputSize);
  }
  FakeOscilloscope hardware;
};

TEST_F(HardwareRootTest, PackedWordsAreReportedOnlyWhenSet) {
  // A recognisable start value shows whether a refused request left the output alone.
  uint32_t out = 0xDEAD;
  uint32_t size = 4;
  EXPECT_EQ(io(20, nullptr, 0, &out, &size), kIoNotAvailable);
  EXPECT_EQ(io(21, nullptr, 0, &out, &size), kIoNotAvailable);
  EXPECT_EQ(out, 0xDEADU);  // untouched
  // The first number goes into the high 16 bits and the second into the low ones, so {3, 17} is
  // reported as 0x00030011.
  hardware.getDeviceInfo().firmwareBuild = {3, 17};
  hardware.getDeviceInfo().pcbVersion = {2, 1};
  EXPECT_EQ(io(20, nullptr, 0, &out, &size), kIoDone);
  EXPECT_EQ(out, (3U << 16) | 17U);
  EXPECT_EQ(io(21, nullptr, 0, &out, &size), kIoDone);
  EXPECT_EQ(out, (2U << 16) | 1U);
  size = 3;
  EXPECT_EQ(io(20, nullptr, 0, &out, &size), kIoBadArguments);
  size = 4;
  // These codes take no input, so passing one is refused even though the output is right.
  EXPECT_EQ(io(20, &out, 4, &out, &size), kIoBadArguments);
  EXPECT_EQ(io(21, nullptr, 0, nullptr, &size), kIoBadArguments);
}

TEST_F(HardwareRootTest, PartVersionsNeedExactlySizedOutputs) {
  uint32_t count = 0;
  uint32_t size = 8;
  EXPECT_EQ(io(0x40003, nullptr, 0, &count, &size), kIoBadArguments);  // must be exactly 4
  size = 4;
  EXPECT_EQ(io(0x40003, nullptr, 0, &count, &size), kIoDone);
  EXPECT_EQ(count, 0U);
  size = 0;
  EXPECT_EQ(io(0x40004, nullptr, 0, nullptr, &size), kIoDone);  // no versions: nothing to write
  EXPECT_EQ(size, 0U);

  // Each version packs into eight bytes, four fields of 16 bits with the first on top. Two
  // versions need 16 bytes, and a buffer of 15 is refused, not filled in part.
  hardware.getDeviceInfo().partVersions = {Version(1, 2, 3, 4), Version(5, 6, 7, 8)};
  uint64_t packed[2] = {};
  size = 15;
  EXPECT_EQ(io(0x40004, nullptr, 0, packed, &size), kIoBadArguments);
  size = 16;
  EXPECT_EQ(io(0x40004, nullptr, 0, packed, &size), kIoDone);
  EXPECT_EQ(size, 16U);
  EXPECT_EQ(packed[0], 0x0001000200030004ULL);
  EXPECT_EQ(packed[1], 0x0005000600070008ULL);
}

TEST_F(HardwareRootTest, FlagsAndNameSuffix) {
  hardware.getDeviceInfo().flagA = 5;
  hardware.getDeviceInfo().flagB = 6;
  struct Case {
    uint32_t code;
    uint8_t value;
  };
  for (const Case c : {Case{0x40005, 5}, Case{0x40009, 6}, Case{0x4000E, 0}}) {
    uint8_t out[2] = {0xFF, 0xFF};
    uint32_t size = 1;
    EXPECT_EQ(io(c.code, nullptr, 0, out, &size), kIoDone) << c.code;
    EXPECT_EQ(out[0], c.value) << c.code;
    // One byte too many is refused as well: the size must match, not merely suffice.
    size = 2;
    EXPECT_EQ(io(c.code, nullptr, 0, out, &size), kIoBadArguments) << c.code;
  }
  char text[8] = {};
  uint32_t size = 1;
  EXPECT_EQ(io(0x2000009, nullptr, 0, text, &size), kIoBadArguments);
  // Unlike the flags, the suffix may go into a larger buffer. The size then drops from 8 to 2, the
  // length of "-X" without a terminator.
  size = sizeof text;
  EXPECT_EQ(io(0x2000009, nullptr, 0, text, &size), kIoDone);
  EXPECT_EQ(size, 2U);
  EXPECT_EQ(std::string(text, size), "-X");
}

TEST_F(HardwareRootTest, VerifierCodesAnswerForTheVerifierInEffect) {
  uint32_t word = 0;
  uint32_t size = 4;
  EXPECT_EQ(io(79, nullptr, 0, &word, &size), kIoDone);
  EXPECT_EQ(word, 0U);
  EXPECT_EQ(io(76, nullptr, 0, &word, &size), kIoDone);
  EXPECT_EQ(word, 3U);
  size = 3;
  // The verifier codes report a wrong output size as kIoBadOutput, where the device info codes
  // answer kIoBadArguments.
  EXPECT_EQ(io(76, nullptr, 0, &word, &size), kIoBadOutput);

  // The replacement takes effect at once: the same codes now answer for the new verifier.
  hardware.setVerifier(std::make_shared<BlockVerify>());
  size = 4;
  EXPECT_EQ(io(79, nullptr, 0, &word, &size), kIoDone);
  EXPECT_EQ(word, 0x77U);
  EXPECT_EQ(io(78, nullptr, 0, &word, &size), kIoDone);
  EXPECT_EQ(word, 6U);
  uint8_t block[6] = {};
  size = 5;
  EXPECT_EQ(io(77, nullptr, 0, block, &size), kIoBadOutput);
  EXPECT_EQ(block[0], 0);  // nothing written
  size = 6;
  EXPECT_EQ(io(77, nullptr, 0, block, &size), kIoDone);
  EXPECT_EQ(block[5], 6);
  EXPECT_EQ(size, 6U);
}

TEST_F(HardwareRootTest, UnknownCodesAnswerUnknown) {
  // An unknown code is reported as such whatever the arguments, even with no output and no size.
  EXPECT_EQ(io(0x12345, nullptr, 0, nullptr, nullptr), kIoUnknownCode);
  uint8_t in = 0;
  EXPECT_EQ(io(0x12345, &in, 1, nullptr, nullptr), kIoUnknownCode);
}

TEST_F(HardwareRootTest, BlockedEventSignalCallsNoSlot) {
  int calls = 0;
  const ScopedConnection connection = hardware.eventSignal().connect([&](Event, uint32_t) { ++calls; });
  hardware.eventSignal().setBlocked(true);
  hardware.eventDataReady();
  EXPECT_EQ(calls, 0);
  hardware.eventSignal().setBlocked(false);
  // Exactly one call is counted after this, which shows that the event raised while blocked was
  // dropped and not queued.
  hardware.eventScpEarthlockError(3);
  EXPECT_EQ(calls, 1);
}

TEST_F(HardwareRootTest, NewHardwareKnowsNothingOfItsBattery) {
  const BatteryState& battery = hardware.battery();
  EXPECT_FALSE(battery.hasBattery);
  // -1 stands for unknown, since 0 would read as an empty battery or no time left.
  EXPECT_EQ(battery.charge, -1);
  EXPECT_EQ(battery.timeToEmpty, -1);
  EXPECT_EQ(battery.timeToFull, -1);
  EXPECT_STREQ(AbstractHardware::ENoCalibration().what(), "ENoCalibration");
}

}  // namespace
}  // namespace korvex::hw::testing
