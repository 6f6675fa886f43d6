/*
 * Tests the KX450 oscilloscope driver on a simulated FX2 controller, from the info block in its
 * EEPROM to the bytes of its start command. A test builds a chunk tree, which is signed and
 * written to the EEPROM; the driver is then created through its model row and reads that tree
 * back. Calibration, capabilities and raw limits are checked on the created object, while clock,
 * divider, range and start parameters are checked in the recorded command blocks. Tests that loop
 * over several trees restart the simulated bus between cases, after releasing the driver object if
 * one was created.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>

#include "drivers/common/fx2_oscilloscope_models.h"
#include "drivers/common/fx2_scope_common.h"
#include "drivers/kx450/hardware_oscilloscope_kx450.h"
#include "drivers/tests/fx2_scope_fixture.h"
#include "drivers/tests/kx450_info_tree.h"
#include "hardware/verifiers/kx450_verifier.h"
#include "usb/info_block.h"
#include "usb/tests/test_signing.h"

namespace korvex::hw::usb_testing {
namespace {

// The USB product id, which differs from the model row's own productId 19.
constexpr uint16_t kProduct = 0x0040;

// A valid baseline that tests alter one field at a time: one enabled channel on range index 3,
// which is 20 V, streaming at half of the 250 kHz clock.
OscilloscopeSettings kx450Settings(double sampleRate = 125000) {
  OscilloscopeSettings settings;
  settings.measureMode = kMeasureModeStream;
  settings.resolution = 16;
  settings.recordLength = 10000;
  settings.sampleRate = sampleRate;
  settings.triggerTimeout = -1;
  settings.channels.resize(1);
  settings.channels[0].enabled = true;
  settings.channels[0].coupling = 0;
  settings.channels[0].rangeIndex = 3;
  return settings;
}

// Start parameters mixing plain values with edge cases: level2 lies far outside the 20 V range,
// level3 is not a number, and duration2 and rate1 are zero.
StartParameters parameters() {
  StartParameters p{};
  p.level1 = 10;
  p.level2 = -100;
  p.level3 = std::numeric_limits<float>::quiet_NaN();
  p.level4 = 0.5f;
  p.mode = 3;
  p.count = 7;
  p.duration1 = 0.01f;
  p.duration2 = 0;
  p.rate1 = 0;
  p.rate2 = 1000;
  return p;
}

// Holds the driver under test. plug stores an info block, create builds the driver from it, and
// restart, lastStart and io act on the driver afterwards.
class Kx450Test : public Fx2ScopeTest {
 protected:
  void plug(const Bytes& tree) {
    plugInstrument(KORVEX_USB_SIM_CONTROLLER_FX2, kProduct);
    // These two registers make up the word read by service code 20: 0x56 in the low byte and
    // 0x1234, stored low byte first, in the upper half.
    setSpace(KORVEX_USB_SIM_SPACE_REGISTERS, 1, {0x56});
    setSpace(KORVEX_USB_SIM_SPACE_REGISTERS, 3, {0x34, 0x12});
    // A temporary controller used only to write the EEPROM; it is gone before create opens the
    // device again.
    FX2 controller(openUsb(kProduct));
    // The tree is signed before it is stored, so the tests for malformed trees fail on their
    // content and not on a bad signature.
    const Bytes payload = signMessage(tree);
    ASSERT_TRUE(writeInfoBlock(controller, payload.data(), payload.size()));
  }

  void TearDown() override {
    // The driver holds the USB device, so it has to go before the base class shuts USB down.
    scope.reset();
    Fx2ScopeTest::TearDown();
  }

  // Builds the driver through the model row's create hook, as the hook is also what raises the
  // creation errors. Those exceptions pass through to the caller, and scope then keeps its former
  // value.
  void create() {
    const DeviceModelInfo& row = deviceInfoKX450();
    UsbItemHardware hardware;
    row.usbInfo->create(openUsb(kProduct), row, hardware);
    scope = std::dynamic_pointer_cast<HardwareOscilloscopeKX450>(hardware.oscilloscope);
    ASSERT_TRUE(scope);
  }

  void plugAndCreate(const Bytes& tree = kx450Tree()) {
    plug(tree);
    create();
  }

  // A new start after stopping the last one, as the device model does.
  bool restart(const OscilloscopeSettings& settings) {
    // Also called before a first start, where there is nothing running to stop.
    scope->stop();
    return scope->start(settings, false);
  }

  Bytes lastStart() {
    // Searches the whole command history and returns the newest start block, or an empty block if
    // none was sent.
    const auto starts = commandsWithCode(0, 0x05);
    return starts.empty() ? Bytes{} : starts.back();
  }

  uint32_t io(uint32_t code, const void* input, uint32_t inputSize, void* output = nullptr,
              uint32_t* outputSize = nullptr) {
    return scope->objectIo(code, input, inputSize, output, outputSize);
  }

  std::shared_ptr<HardwareOscilloscopeKX450> scope;
};

TEST_F(Kx450Test, TheModelRowAndItsDescriptor) {
  const DeviceModelInfo& row = deviceInfoKX450();
  // Two calls must give the same object, not equal copies.
  EXPECT_EQ(&row, &deviceInfoKX450());
  EXPECT_EQ(row.name, "Tavrin KX450");
  EXPECT_EQ(row.shortName, "KX450");
  EXPECT_EQ(row.productId, 19u);
  ASSERT_NE(row.usbInfo, nullptr);
  EXPECT_EQ(row.usbInfo->usbProductId, kProduct);
  EXPECT_EQ(row.usbInfo->firmwareVersionRequired.toString(), "2.2.39.0");
}

TEST_F(Kx450Test, TheInfoBlockFillsTheIdentity) {
  plugAndCreate();
  const DeviceInfo& device = scope->getDeviceInfo();
  EXPECT_EQ(device.name, "Tavrin KX450");
  EXPECT_EQ(device.nameShort, "KX450");
  EXPECT_EQ(device.nameSuffix, "-HV");
  EXPECT_EQ(device.serialNumber, 45012u);
  EXPECT_EQ(device.calibrationDate, uint32_t(2025 << 16 | 6 << 8 | 1));
  EXPECT_EQ(device.identificationWord, 0x77u);
  EXPECT_EQ(device.pcbVersion, (std::array<uint16_t, 2>{1, 2}));
  uint32_t word = 0;
  uint32_t size = sizeof word;
  ASSERT_EQ(io(20, nullptr, 0, &word, &size), kIoDone);
  EXPECT_EQ(word, 0x12340056u);
  EXPECT_TRUE(scope->isRangeMaxReachable(0));
  EXPECT_EQ(scope->getDataRawType(0), DataRawType::Int16);
}

TEST_F(Kx450Test, AcceptedInfoBlocks) {
  auto identityWith = [](const char* id, const Bytes& data) {
    std::vector<Bytes> identity = kx450Identity();
    // Replaces the data of the chunk with this id in place; the chunk order stays as it was.
    for (Bytes& chunk : identity)
      if (std::memcmp(chunk.data(), id, 4) == 0) chunk = riffChunk(id, data);
    return identity;
  };
  auto withoutEvid = [] {
    std::vector<Bytes> identity = kx450Identity();
    // EVID is the third chunk of the identity, after CALD and ESN, so this index depends on the
    // order in kx450Identity.
    identity.erase(identity.begin() + 2);
    return identity;
  };
  struct Case {
    const char* what;
    Bytes tree;
    uint32_t evid;
  };
  // These trees lack optional parts and must still be accepted. One non-zero half is enough for
  // the PCB version, and a missing or short EVID gives the identification word 2.
  const Case cases[] = {
      {"no channel list", kx450Tree(kx450Identity(), {riffChunk("ESFM", f64(250000)), riffChunk("RLMB", u32(1048576))}),
       0x77},
      {"channel without a number",
       kx450Tree(kx450Identity(), {riffChunk("ESFM", f64(250000)), riffChunk("RLMB", u32(1048576)),
                                   riffList("ECHN", {riffChunk("EDMI", codes(kKX450DataMin)),
                                                     riffChunk("EDMA", codes(kKX450DataMax))})}),
       0x77},
      {"PCB version in the high half", kx450Tree(identityWith("PCBV", u32(0x00010000))), 0x77},
      {"PCB version in the low half", kx450Tree(identityWith("PCBV", u32(0x00000001))), 0x77},
      {"no EVID", kx450Tree(withoutEvid()), 2},
      {"short EVID", kx450Tree(identityWith("EVID", Bytes{1, 2, 3})), 2},
  };
  for (const Case& c : cases) {
    plugAndCreate(c.tree);
    EXPECT_EQ(scope->getDeviceInfo().identificationWord, c.evid) << c.what;
    // Released before the bus is restarted, since the driver still holds a device on it.
    scope.reset();
    restartUsb();
  }
}

TEST_F(Kx450Test, MalformedInfoBlocksGiveNoCalibration) {
  // A null pointer leaves the chunk out, while a pointer to empty data keeps the chunk with no
  // content; the two are separate cases below.
  auto identityWith = [](const char* id, const Bytes* data) {
    std::vector<Bytes> identity;
    for (const Bytes& chunk : kx450Identity())
      if (std::memcmp(chunk.data(), id, 4) != 0)
        identity.push_back(chunk);
      else if (data != nullptr)
        identity.push_back(riffChunk(id, *data));
    return identity;
  };
  auto scopeWith = [](const char* id, const Bytes& data) {
    std::vector<Bytes> scope = kx450Scope();
    for (Bytes& chunk : scope)
      if (std::memcmp(chunk.data(), id, 4) == 0) chunk = riffChunk(id, data);
    return scope;
  };
  auto channelWith = [](const char* id, const Bytes& data) {
    std::vector<Bytes> channel = kx450Channel();
    for (Bytes& chunk : channel)
      if (std::memcmp(chunk.data(), id, 4) == 0) chunk = riffChunk(id, data);
    // The scope list is rebuilt here because the altered channel sits one level deeper in the
    // tree.
    return std::vector<Bytes>{riffChunk("ESFM", f64(250000)), riffChunk("RLMB", u32(1048576)),
                              riffList("ECHN", channel)};
  };
  const Bytes zero = u32(0), three = Bytes{1, 0, 0}, empty;
  struct Case {
    const char* what;
    Bytes tree;
  };
  // Each tree breaks one thing: a required chunk missing, a size that is too short or too long, a
  // zero PCB version, or a channel number other than 0.
  const Case cases[] = {
      {"another root", riffList("EINX", kx450Identity())},
      {"no CALD", kx450Tree(identityWith("CALD", nullptr))},
      {"no serial number", kx450Tree(identityWith("ESN ", nullptr))},
      {"no model name", kx450Tree(identityWith("MDLN", nullptr))},
      {"empty model name", kx450Tree(identityWith("MDLN", &empty))},
      {"PCB version 0", kx450Tree(identityWith("PCBV", &zero))},
      {"short PCB version", kx450Tree(identityWith("PCBV", &three))},
      {"no scope list", riffList("EINS", kx450Identity())},
      {"short sample rate", kx450Tree(kx450Identity(), scopeWith("ESFM", u32(1)))},
      {"long record length", kx450Tree(kx450Identity(), scopeWith("RLMB", f64(1)))},
      {"channel 1", kx450Tree(kx450Identity(), channelWith("NUM ", u32(1)))},
      {"short data min", kx450Tree(kx450Identity(), channelWith("EDMI", u32(1)))},
      {"long data max", kx450Tree(kx450Identity(), channelWith("EDMA", Bytes(10)))},
  };
  for (const Case& c : cases) {
    plug(c.tree);
    // A throwing create leaves no driver behind, so the bus can be restarted without a reset of
    // scope.
    EXPECT_THROW(create(), ENoCalibration) << c.what;
    restartUsb();
  }
}

TEST_F(Kx450Test, CapabilitiesFollowTheInfoBlock) {
  struct Case {
    double rate;
    uint32_t length;
    uint64_t kinds;
    double bandwidth;
  };
  // Kinds is a bit mask. All four bits need both the 250 kHz rate and the full record length of
  // 1048576; lowering either leaves the first two. The first bandwidth follows the rate alone.
  const Case cases[] = {
      {250000, 1048576, 15, 200e3},
      {250000, 524288, 3, 200e3},
      {200000, 1048576, 3, 25e3},
  };
  for (const Case& c : cases) {
    plugAndCreate(kx450Tree(kx450Identity(), kx450Scope(c.rate, c.length)));
    const OscilloscopeInfo& info = scope->getInfo();
    EXPECT_EQ(info.measureModes, 1u);
    EXPECT_EQ(info.sampleRateMax[kMeasureModeStream], std::vector<double>{c.rate});
    EXPECT_EQ(info.sampleRateMax[kMeasureModeBlock], std::vector<double>{c.rate});
    EXPECT_EQ(info.recordLengthMax[kMeasureModeBlock], c.length);
    // The stream limit comes from the stream memory, at most an eighth of its size, and not from
    // the info block.
    EXPECT_LE(info.recordLengthMax[kMeasureModeStream], scope->getUsbio()->getDataStreamMemorySizeMax() / 8);
    const ChannelInfo& channel = info.channels.at(0);
    EXPECT_EQ(channel.triggerKinds, c.kinds) << c.rate << " " << c.length;
    EXPECT_EQ(channel.bandwidths.front(), c.bandwidth);
    if (c.kinds == 3) {
      // With trigger kinds 2 and 3 gone, their condition masks must be empty too.
      EXPECT_EQ(channel.triggerConditions[2] | channel.triggerConditions[3], 0u);
    }
    scope.reset();
    restartUsb();
  }
}

TEST_F(Kx450Test, RawLimitsNarrowTheGroupSpanToTheRange) {
  plugAndCreate();
  struct Case {
    uint8_t clock;
    size_t range;
    int64_t min, max;
  };
  // The range picks the group, 80 V or 450 V full scale, and the clock picks the calibration. The
  // span is scaled around its midpoint: for the last row -25000..27000 has midpoint 1000 and half
  // width 26000, and 26000 * 200 / 450 = 11556 gives -10556 and 12556.
  const Case cases[] = {
      {0, 0, -750, 750},      // 2 / 80 of -30000..30000
      {0, 5, -30000, 30000},  // the group's full scale
      {0, 8, -20000, 20000},  // 450 V: the whole span of group 1
      {1, 5, -31000, 29000},  // the 200 kHz calibration
      {1, 6, -10556, 12556},  // 200 / 450 around the midpoint 1000
  };
  for (const Case& c : cases) {
    const RawLimits limits = scope->rawValueLimits(c.clock, c.range);
    EXPECT_EQ(limits.min, c.min) << int(c.clock) << " " << c.range;
    EXPECT_EQ(limits.max, c.max) << int(c.clock) << " " << c.range;
  }
  // Before any data the whole code range.
  EXPECT_EQ(scope->getDataRawValueMin(0), -32767);
  EXPECT_EQ(scope->getDataRawValueMax(0), 32767);
  ASSERT_TRUE(scope->start(kx450Settings(), false));
  // The limits of the started settings take effect only with the arrival of data. Range 3 is 20 V
  // of 80 V, so 30000 / 4 = 7500.
  scope->eventDataReady();
  EXPECT_EQ(scope->getDataRawValueMin(0), -7500);
  EXPECT_EQ(scope->getDataRawValueMax(0), 7500);
  EXPECT_EQ(scope->getDataRawValueZero(0), 0);
}

TEST_F(Kx450Test, UncalibratedGroupsKeepTheWholeCodeRange) {
  // Without a span to narrow, every sample would be clamped to one code.
  const std::array<int16_t, 4> equal = {100, 100, 100, 100};
  // Three ways to have no usable span: no channel list at all, minimum and maximum exchanged, and
  // both equal.
  const std::vector<Bytes> scopes[] = {
      {riffChunk("ESFM", f64(250000)), riffChunk("RLMB", u32(1048576))},
      {riffChunk("ESFM", f64(250000)), riffChunk("RLMB", u32(1048576)),
       riffList("ECHN", {riffChunk("EDMI", codes(kKX450DataMax)), riffChunk("EDMA", codes(kKX450DataMin))})},
      {riffChunk("ESFM", f64(250000)), riffChunk("RLMB", u32(1048576)),
       riffList("ECHN", {riffChunk("EDMI", codes(equal)), riffChunk("EDMA", codes(equal))})},
  };
  for (const auto& scopeList : scopes) {
    plugAndCreate(kx450Tree(kx450Identity(), scopeList));
    // Indexes 0 to 8 cover both range groups.
    for (size_t range = 0; range < 9; ++range) {
      const RawLimits limits = scope->rawValueLimits(0, range);
      EXPECT_EQ(limits.min, -32767) << range;
      EXPECT_EQ(limits.max, 32767) << range;
    }
    ASSERT_TRUE(scope->start(kx450Settings(), false));
    scope->eventDataReady();
    EXPECT_EQ(scope->getDataRawValueMin(0), -32767);
    EXPECT_EQ(scope->getDataRawValueMax(0), 32767);
    scope.reset();
    restartUsb();
  }
}

TEST_F(Kx450Test, StartCommandClockAndRange) {
  plugAndCreate();
  struct Case {
    double rate;
    size_t range;
    uint8_t clock;
    uint32_t divider;
    uint8_t rangeCode;
  };
  // The driver picks the clock that divides exactly: 125 kHz is 250 kHz / 2. A request of 300 kHz
  // is above the fastest clock and ends at 250 kHz with divider 1.
  const Case cases[] = {
      {125000, 3, 0, 2, 0},
      {100000, 7, 1, 2, 1},  // 200 kHz / 2 is exact; 250 kHz / 3 is not
      {300000, 8, 0, 1, 1},
  };
  for (const Case& c : cases) {
    OscilloscopeSettings settings = kx450Settings(c.rate);
    settings.channels[0].rangeIndex = c.range;
    ASSERT_TRUE(restart(settings)) << c.rate;
    // The block has 29 bytes. The divider is sent less one in bytes 5 to 8, and bytes 10 to 28
    // stay zero because no start parameters were set.
    Bytes expected(29, 0);
    expected[0] = 0x05;
    expected[1] = 0x01;
    putLe(expected, 2, 512, 2);
    expected[4] = c.clock;
    putLe(expected, 5, c.divider - 1, 4);
    expected[9] = c.rangeCode;
    EXPECT_EQ(lastStart(), expected) << c.rate;
  }
  // Stopping succeeds only if a stream was running, which makes the return value a probe for the
  // last start.
  EXPECT_EQ(korvex_usb_data_stream_stop(scope->getUsbio()->handle()), 0) << "the stream was running";
  // A disabled channel sends range code 0.
  OscilloscopeSettings off = kx450Settings();
  off.channels[0].enabled = false;
  // Index 8 would send range code 1 if the channel were enabled, so a 0 shows that the enabled
  // flag decides.
  off.channels[0].rangeIndex = 8;
  ASSERT_TRUE(restart(off));
  EXPECT_EQ(lastStart().at(9), 0);
}

TEST_F(Kx450Test, StartParametersInTheStartCommand) {
  plugAndCreate();
  const StartParameters p = parameters();
  ASSERT_EQ(io(kKX450SetStartParameters, &p, sizeof p), kIoDone);
  // Stored parameters reach the device with the next start command, not when they are set.
  ASSERT_TRUE(restart(kx450Settings()));
  // Range 3 (20 V) at 250 kHz: -7500..7500, 375 codes per volt.
  Bytes block = lastStart();
  ASSERT_EQ(block.size(), 29u);
  EXPECT_EQ(block[10], 3);
  // 10 V * 375 codes per volt.
  EXPECT_EQ(readLe16(&block[11]), 3750);
  // -100 V would be -37500 and is clamped to the lower limit of the range.
  EXPECT_EQ(int16_t(readLe16(&block[13])), -7500);
  EXPECT_EQ(readLe16(&block[15]), 0);    // NaN: the midpoint
  EXPECT_EQ(readLe16(&block[17]), 188);  // 187.5 away from zero
  // Durations count periods of the 250 kHz clock, not of the 125 kHz sample rate: 0.01 * 250000 =
  // 2500.
  EXPECT_EQ(readLe16(&block[19]), 2500);
  EXPECT_EQ(readLe16(&block[21]), 7);
  EXPECT_EQ(readLe16(&block[23]), 1);  // a zero duration2 still sends 1
  // This is rate2; rate1 follows it in the next word. Rates are sent as a reciprocal count, so a
  // higher rate gives a smaller number.
  EXPECT_EQ(readLe16(&block[25]), 125);
  EXPECT_EQ(readLe16(&block[27]), 32767);  // rate 0: the slowest

  StartParameters odd = p;
  // Values no 16-bit count can hold: the negative duration becomes 0, the infinite one 65535, and
  // the very high rate the smallest count 1. A rate that is not a number also gives 1, unlike rate
  // 0, which gives 32767.
  odd.duration1 = -1;
  odd.duration2 = std::numeric_limits<float>::infinity();
  odd.rate1 = std::numeric_limits<float>::quiet_NaN();
  odd.rate2 = 1e9f;
  ASSERT_EQ(io(kKX450SetStartParameters, &odd, sizeof odd), kIoDone);
  ASSERT_TRUE(restart(kx450Settings()));
  block = lastStart();
  EXPECT_EQ(readLe16(&block[19]), 0);
  EXPECT_EQ(readLe16(&block[23]), 65535);
  EXPECT_EQ(readLe16(&block[25]), 1);
  EXPECT_EQ(readLe16(&block[27]), 1);

  ASSERT_EQ(io(kKX450ClearStartParameters, nullptr, 0), kIoDone);
  ASSERT_TRUE(restart(kx450Settings()));
  block = lastStart();
  // After clearing, the whole parameter part, bytes 10 to 28, is zero again.
  EXPECT_EQ(Bytes(block.begin() + 10, block.end()), Bytes(19, 0));
}

TEST_F(Kx450Test, ServiceCodesCheckTheirBuffers) {
  plugAndCreate();
  uint8_t buffer[40] = {};
  // The parameter structure is 36 bytes, and the cases below try one byte less and one more.
  uint32_t size = 36;
  struct Case {
    uint32_t code;
    const void* input;
    uint32_t inputSize;
    void* output;
    uint32_t* outputSize;
    uint32_t result;
  };
  // Setting needs a non-null input of the exact size and clearing needs none at all. Both refuse
  // an output, even if only its size pointer is given. The last row is a code the driver does not
  // know.
  const Case cases[] = {
      {kKX450SetStartParameters, buffer, 35, nullptr, nullptr, kIoBadArguments},
      {kKX450SetStartParameters, buffer, 37, nullptr, nullptr, kIoBadArguments},
      {kKX450SetStartParameters, nullptr, 36, nullptr, nullptr, kIoBadArguments},
      {kKX450SetStartParameters, buffer, 36, buffer, &size, kIoBadOutput},
      {kKX450SetStartParameters, buffer, 36, nullptr, &size, kIoBadOutput},
      {kKX450ClearStartParameters, buffer, 0, nullptr, nullptr, kIoBadArguments},
      {kKX450ClearStartParameters, nullptr, 4, nullptr, nullptr, kIoBadArguments},
      {kKX450ClearStartParameters, nullptr, 0, buffer, &size, kIoBadOutput},
      {0x1060003, nullptr, 0, nullptr, nullptr, kIoUnknownCode},
  };
  for (const Case& c : cases)
    EXPECT_EQ(io(c.code, c.input, c.inputSize, c.output, c.outputSize), c.result) << std::hex << c.code;
  // Nothing was stored by the refused calls.
  ASSERT_TRUE(scope->start(kx450Settings(), false));
  const Bytes block = lastStart();
  EXPECT_EQ(Bytes(block.begin() + 10, block.end()), Bytes(19, 0));
}

TEST_F(Kx450Test, ARejectedStartStopsItsStream) {
  plugAndCreate();
  // Makes the simulated controller refuse one start command, so the failure comes after the stream
  // has been set up.
  korvex_usb_sim_controller_fail(kPath, 0x05, 1, 1);
  EXPECT_FALSE(scope->start(kx450Settings(), false));
  // A non-zero result means there was nothing left to stop.
  EXPECT_NE(korvex_usb_data_stream_stop(scope->getUsbio()->handle()), 0) << "no stream left running";
  // A rate no stream setting fits sends nothing.
  const uint64_t first = commandCount();
  OscilloscopeSettings empty = kx450Settings();
  // With a record length of 0 the start fails before a command goes out, so the history shows no
  // new start block.
  empty.recordLength = 0;
  EXPECT_FALSE(scope->start(empty, false));
  EXPECT_TRUE(commandsWithCode(first, 0x05).empty());
}

TEST_F(Kx450Test, SettingsThatBypassTheVerifier) {
  plugAndCreate();
  OscilloscopeSettings beyond = kx450Settings();
  // One past the last range index, 8.
  beyond.channels[0].rangeIndex = 9;
  OscilloscopeSettings none = kx450Settings();
  // An empty channel list must be refused before channel 0 is looked at.
  none.channels.clear();
  const uint64_t first = commandCount();
  EXPECT_FALSE(scope->start(beyond, false));
  EXPECT_FALSE(scope->start(none, false));
  EXPECT_TRUE(commandsWithCode(first, 0x05).empty());
  // A rate that is not a number asks for the slowest clock.
  ASSERT_TRUE(scope->start(kx450Settings(std::numeric_limits<double>::quiet_NaN()), false));
  // The field holds the divider less one, so the divider itself is 4294967294.
  EXPECT_EQ(readLe32(lastStart().data() + 5), 4294967293u);
}

// The three failures share one plugged instrument, so each create also shows that the failed one
// before it left the device able to be opened again.
TEST_F(Kx450Test, CreationFailures) {
  plug(kx450Tree());
  removeImage(kImageKX450Fpga);
  EXPECT_THROW(create(), EInitializationErrorFPGAConfigurationFailed);
  // The last placeholder belongs to the KX450 because its image is the last name in the base
  // fixture's list. It has to be back before the next case, or the missing image would be reported
  // again.
  installImage(kImageKX450Fpga, placeholders.back().descriptor());
  korvex_usb_sim_controller_fail(kPath, 0x31, 1, 1);
  EXPECT_THROW(create(), EInitializationErrorEventPipeEnableFailed);
  // Done last, since it overwrites the info block that the other cases need.
  setSpace(KORVEX_USB_SIM_SPACE_EEPROM, 0, Bytes(512, 0xFF));
  EXPECT_THROW(create(), EInvalidEeprom);
}

}  // namespace
}  // namespace korvex::hw::usb_testing
