#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "drivers/common/fx2_oscilloscope_models.h"
#include "drivers/common/fx2_scope_common.h"
#include "drivers/pd3/hardware_oscilloscope_pd3.h"
#include "drivers/tests/fx2_scope_fixture.h"
#include "drivers/tests/pd3_info_tree.h"
#include "hardware/verifiers/qv4_pd3_verifier.h"
#include "usb/info_block.h"
#include "usb/tests/test_signing.h"

namespace korvex::hw::usb_testing {
namespace {

OscilloscopeSettings pd3Settings() {
  OscilloscopeSettings settings;
  settings.measureMode = kMeasureModeBlock;
  settings.resolution = 10;
  settings.recordLength = 1000;
  settings.sampleRate = 10e6;
  settings.preSampleRatio = 0.5;
  settings.presamplesValid = true;
  settings.triggerTimeout = -1;
  settings.channels.resize(1);
  auto& channel = settings.channels[0];
  channel.enabled = true;
  channel.coupling = 0;
  channel.rangeIndex = 3;
  channel.triggerEnabled = true;
  channel.triggerKind = 0;
  channel.triggerLevels = {0.5, 0.5};
  channel.triggerHystereses = {0.1, 0.1};
  return settings;
}

class Pd3Test : public Fx2ScopeTest {
 protected:
  void plug(uint16_t usbProduct, const Bytes& tree) {
    usbProduct_ = usbProduct;
    plugInstrument(KORVEX_USB_SIM_CONTROLLER_FX2, usbProduct);
    korvex_usb_sim_controller_i2c_device(kPath, 0x20, 8, 1);
    FX2 controller(openUsb(usbProduct));
    const Bytes payload = signMessage(tree);
    ASSERT_TRUE(writeInfoBlock(controller, payload.data(), payload.size()));
  }

  void TearDown() override {
    scope.reset();
    Fx2ScopeTest::TearDown();
  }

  void create() {
    const DeviceModelInfo& row = pd3DeviceModels()[usbProduct_ == 19 ? 0 : 1];
    UsbItemHardware hardware;
    row.usbInfo->create(openUsb(usbProduct_), row, hardware);
    scope = std::dynamic_pointer_cast<HardwareOscilloscopePD3>(hardware.oscilloscope);
    ASSERT_TRUE(scope);
  }

  Bytes lastStart() {
    const auto starts = commandsWithCode(0, 0x05);
    return starts.empty() ? Bytes{} : starts.back();
  }

  uint16_t usbProduct_ = 65;
  std::shared_ptr<HardwareOscilloscopePD3> scope;
};

TEST_F(Pd3Test, TheOlderLayout) {
  // Without "ESFB": 100 MHz.
  plug(19, olderTree());
  create();
  EXPECT_EQ(scope->getDeviceInfo().nameSuffix, "-100XM");
  EXPECT_DOUBLE_EQ(scope->getInfo().sampleRateMax[kMeasureModeBlock].front(), 100e6);
  EXPECT_EQ(scope->getInfo().recordLengthMax[kMeasureModeBlock], 1048576u);
}

TEST_F(Pd3Test, TheNewerLayout) {
  plug(65, newerTree());
  create();
  EXPECT_EQ(scope->getDeviceInfo().nameSuffix, "-50M");
  EXPECT_EQ(scope->getDeviceInfo().serialNumber, 7788u);
  EXPECT_EQ(scope->getDeviceInfo().name, "Stilvan PD3");
  EXPECT_DOUBLE_EQ(scope->getInfo().sampleRateMax[kMeasureModeBlock].front(), 50e6);
  EXPECT_DOUBLE_EQ(scope->getInfo().sampleRateMax[kMeasureModeStream].front(), 5e6);
  EXPECT_EQ(scope->getInfo().recordLengthMax[kMeasureModeBlock], 262144u);
}

TEST_F(Pd3Test, MalformedCalibrationGivesNoCalibration) {
  const std::vector<Bytes> trees = {
      newerTree({}, {riffChunk("EGAI", table(1)), riffChunk("EOFF", Bytes(22))}),
      newerTree({}, {riffChunk("EOFF", table(1))}),
      newerTree({}, channelChunks(1)),  // a channel the probe does not have
      riffList("EINS", {riffChunk("MDLN", Bytes{}), riffChunk("PCBV", u32(1))}),
      riffList("EINS", {riffChunk("MDLN", Bytes{'x'}), riffChunk("PCBV", u32(0))}),
      riffList("OTHR", {}),
  };
  for (size_t i = 0; i < trees.size(); ++i) {
    plug(65, trees[i]);
    EXPECT_THROW(create(), ENoCalibration) << i;
    restartUsb();
  }
}

TEST_F(Pd3Test, FrontEndRelayAndDacChain) {
  plug(65, newerTree());
  create();
  takeSleeps();
  const uint64_t first = commandCount();
  ASSERT_TRUE(scope->start(pd3Settings(), false));
  // Relay of range 3 plus 1 for DC, through the port expander.
  const Bytes expander = space(KORVEX_USB_SIM_SPACE_I2C(0x20), 0, 8);
  EXPECT_EQ(expander[2], 0xC7);
  const auto chains = commandsWithCode(first, 0x24);
  ASSERT_EQ(chains.size(), 1u);
  // Offset 0x0315 (high 3: up 4, down 2), gain 0x8303 (high 0x83).
  const Bytes expected = {0x24, 4, 2,    0x80, 0x20, 4, 2,    0xA0, 0x40, 4, 2,    0xC0, 0x57,
                          4,    2, 0x00, 0x21, 4,    2, 0x20, 0x41, 4,    2, 0x40, 0xC0};
  EXPECT_EQ(chains[0], expected);
  EXPECT_EQ(takeSleeps(), (std::vector<int64_t>{100}));
  // Unchanged: no command and no wait.
  const uint64_t second = commandCount();
  ASSERT_TRUE(scope->start(pd3Settings(), false));
  EXPECT_TRUE(commandsWithCode(second, 0x24).empty());
  EXPECT_TRUE(takeSleeps().empty());
}

TEST_F(Pd3Test, TheDacPairStaysWithinAByte) {
  struct Case {
    uint16_t value;
    uint8_t up, down;
  };
  const Case cases[] = {{0x0000, 2, 0}, {0xFF00, 255, 253}, {0x1000, 0x11, 0x0F}};
  for (const Case& c : cases) {
    Bytes offsets;
    for (size_t i = 0; i < 12; ++i) putLe(offsets, 2 * i, c.value, 2);
    plug(65, newerTree({}, {riffChunk("EGAI", table(0)), riffChunk("EOFF", offsets)}));
    create();
    const uint64_t first = commandCount();
    ASSERT_TRUE(scope->start(pd3Settings(), false));
    const Bytes chain = commandsWithCode(first, 0x24).at(0);
    EXPECT_EQ(chain[4], fx2scope::reverse8(c.up)) << c.value;
    EXPECT_EQ(chain[8], fx2scope::reverse8(c.down)) << c.value;
    scope.reset();
    restartUsb();
  }
}

TEST_F(Pd3Test, StartBlocks) {
  plug(65, newerTree());
  create();
  ASSERT_TRUE(scope->start(pd3Settings(), false));
  Bytes expected(27, 0);
  expected[0] = 5;
  expected[1] = 0x02;        // limited by the pre-samples, waits for ever
  putLe(expected, 2, 9, 4);  // divider 10
  putLe(expected, 6, 4 + 500, 4);
  putLe(expected, 10, 500 + 1 - 4, 4);
  putLe(expected, 18, 256, 2);
  expected[20] = 1;
  putLe(expected, 22, 26214, 2);  // 32768 - 6554
  putLe(expected, 24, 32768, 2);
  expected[26] = 2;
  EXPECT_EQ(lastStart(), expected);

  // 100 MHz: divider 1, no extra sample; time-out 0: no limit and 3 in byte 20.
  OscilloscopeSettings fast = pd3Settings();
  fast.sampleRate = 100e6;
  fast.triggerTimeout = 0;
  fast.channels[0].triggerHystereses = {0.7, 0.7};
  ASSERT_TRUE(scope->start(fast, false));
  Bytes block = lastStart();
  EXPECT_EQ(readLe32(block.data() + 2), 0u);
  EXPECT_EQ(readLe32(block.data() + 10), 500u - 4);
  EXPECT_EQ(block[1], 0x08);
  EXPECT_EQ(block[20], 3);
  EXPECT_EQ(block[26], 34);
  EXPECT_EQ(readLe16(block.data() + 22), 0);  // hysteresis above the level
}

TEST_F(Pd3Test, ConfigureOnlyArmsNothing) {
  plug(65, newerTree());
  create();
  const uint64_t first = commandCount();
  ASSERT_TRUE(scope->start(pd3Settings(), true));
  EXPECT_EQ(commandsWithCode(first, 0x24).size(), 1u);
  EXPECT_TRUE(commandsWithCode(first, 0x05).empty());
}

TEST_F(Pd3Test, AFailedFrontEndFailsTheStartAndIsSentAgain) {
  plug(65, newerTree());
  create();
  korvex_usb_sim_controller_fail(kPath, 0x24, 1, 1);
  uint64_t first = commandCount();
  EXPECT_FALSE(scope->start(pd3Settings(), false));
  EXPECT_TRUE(commandsWithCode(first, 0x05).empty());
  first = commandCount();
  ASSERT_TRUE(scope->start(pd3Settings(), false));
  EXPECT_EQ(commandsWithCode(first, 0x24).size(), 1u);
}

TEST_F(Pd3Test, TriggerStatusAddressAndReadDone) {
  plug(65, newerTree());
  create();
  ASSERT_TRUE(scope->start(pd3Settings(), false));
  setSpace(KORVEX_USB_SIM_SPACE_REGISTERS, 4, {0x61});
  setSpace(KORVEX_USB_SIM_SPACE_REGISTERS, 5, {0x00, 0x08, 0x00});
  scope->eventTriggered();
  EXPECT_TRUE(scope->isChannelTriggered(0));
  EXPECT_TRUE(scope->isForceTriggered());
  EXPECT_TRUE(scope->isTimeoutTriggered());
  scope->eventDataReady();
  EXPECT_EQ(scope->getMemoryPosition(), 0x800u);
  const uint64_t first = commandCount();
  EXPECT_EQ(scope->stop(), 1u);
  EXPECT_EQ(command(first), (Bytes{0xF6}));
  EventRecorder events;
  events.connect(*scope);
  korvex_usb_sim_controller_fail(kPath, 0x11, 1, 1);
  scope->eventDataReady();
  EXPECT_EQ(events.waitFor(1), (std::vector<Event>{Event::RadioLinkFailure}));
}

TEST_F(Pd3Test, CreationFailures) {
  plug(65, newerTree());
  removeImage(kImagePD3Fpga);
  EXPECT_THROW(create(), EInitializationErrorFPGAConfigurationFailed);
  installImage(kImagePD3Fpga, placeholders[4].descriptor());
  korvex_usb_sim_controller_fail(kPath, 0x31, 1, 1);
  EXPECT_THROW(create(), EInitializationErrorEventPipeEnableFailed);
  setSpace(KORVEX_USB_SIM_SPACE_EEPROM, 0, Bytes(512, 0xFF));
  EXPECT_THROW(create(), EInvalidEeprom);
}

}  // namespace
}  // namespace korvex::hw::usb_testing
