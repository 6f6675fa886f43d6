#include <chrono>
#include <cmath>
#include <thread>
#include <utility>

#include "libkorvex-m.h"
#include "libkorvex-tp.h"
#include "test_hardware.h"
#include "test_signing.h"
#include "usb_fixture.h"

namespace korvex::hw::usb_testing {
namespace {

class HardwareFxTest : public UsbTest {
 protected:
  void SetUp() override {
    UsbTest::SetUp();
    korvex_m_init();
    korvex_tp_init();
    plugInstrument(KORVEX_USB_SIM_CONTROLLER_FX2, 27, kPath, {1, 2, 3, 4});
    fx2 = std::make_shared<FX2>(openUsb(27));
    scope = std::make_unique<TestScopeFX2>(fx2, 2);
    korvex_usb_sim_controller_i2c_device(kPath, 0x48, 8, 1);
  }

  void TearDown() override {
    scope.reset();
    fx2.reset();
    korvex_tp_fini();
    korvex_m_fini();
    UsbTest::TearDown();
  }

  std::shared_ptr<FX2> fx2;
  std::unique_ptr<TestScopeFX2> scope;
};

TEST_F(HardwareFxTest, TheStartBlockChoosesTheMeasureMode) {
  uint8_t block[4] = {0, 0x01, 0x22, 0x33};
  ASSERT_TRUE(scope->sendStart(block, sizeof block));
  EXPECT_EQ(scope->measureMode(), kMeasureModeStream);
  EXPECT_EQ(command(commandCount() - 1), (std::vector<uint8_t>{0x05, 0x01, 0x22, 0x33}));
  block[1] = 0x00;
  ASSERT_TRUE(scope->sendStart(block, sizeof block));
  EXPECT_EQ(scope->measureMode(), kMeasureModeBlock);
  korvex_usb_sim_controller_fail(kPath, 0x05, 1, 1);
  EXPECT_FALSE(scope->sendStart(block, sizeof block));
}

TEST_F(HardwareFxTest, StopWaitsForTheTriggerABusyInstrumentOwes) {
  // The steps of the wait are counted, not timed: a loaded machine stretches every sleep.
  std::chrono::milliseconds waited{0};
  bool triggerDuringWait = false;
  scope->setTriggerWaitPause([&](std::chrono::milliseconds step) {
    waited += step;
    if (!std::exchange(triggerDuringWait, false)) return;
    const uint8_t triggered = 6;
    korvex_usb_sim_endpoint_data(kPath, 0x88, &triggered, 1);
    const auto hangBound = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!scope->triggered() && std::chrono::steady_clock::now() < hangBound)
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
  });
  uint8_t block[2] = {0, 0};
  ASSERT_TRUE(scope->sendStart(block, 2));
  EXPECT_EQ(scope->stop(), 1u);  // not busy: at once
  EXPECT_EQ(waited, std::chrono::milliseconds(0));
  korvex_usb_sim_controller_option(kPath, KORVEX_USB_SIM_OPTION_BUSY, 1);
  EXPECT_EQ(scope->stop(), 1u);
  EXPECT_EQ(waited, std::chrono::seconds(1));
  // A trigger event that comes during the wait ends it at the next step.
  ASSERT_TRUE(fx2->enableEventPipe());
  ASSERT_TRUE(scope->sendStart(block, 2));
  triggerDuringWait = true;
  waited = std::chrono::milliseconds(0);
  EXPECT_EQ(scope->stop(), 1u);
  EXPECT_TRUE(scope->triggered());
  EXPECT_EQ(waited, std::chrono::milliseconds(10));
  korvex_usb_sim_controller_fail(kPath, 0x06, 1, 1);
  EXPECT_EQ(scope->stop(), 0u);
}

TEST_F(HardwareFxTest, ControllerServiceCodes) {
  uint8_t version[8] = {};
  uint32_t size = 4;
  EXPECT_EQ(scope->objectIo(0x5000001, nullptr, 0, version, &size), kIoBadArguments);
  size = 8;
  EXPECT_EQ(scope->objectIo(0x5000001, nullptr, 0, version, &size), kIoDone);
  EXPECT_EQ(std::vector<uint8_t>(version, version + 8), (std::vector<uint8_t>{1, 0, 2, 0, 3, 0, 4, 0}));

  const uint8_t write[] = {0x48, 0x02, 0xAB, 0xCD};
  EXPECT_EQ(scope->objectIo(0x4000A, write, sizeof write, nullptr, nullptr), kIoDone);
  EXPECT_EQ(scope->objectIo(0x4000A, write, 1, nullptr, nullptr), kIoBadArguments);
  uint8_t out[2] = {};
  size = 2;
  EXPECT_EQ(scope->objectIo(0x4000A, write, sizeof write, out, &size), kIoBadOutput);
  const uint8_t pointer[] = {0x48, 0x02};
  EXPECT_EQ(scope->objectIo(0x4000C, pointer, 2, out, &size), kIoDone);
  EXPECT_EQ(out[0], 0xAB);
  EXPECT_EQ(out[1], 0xCD);
  EXPECT_EQ(scope->objectIo(0x4000B, pointer, 2, out, &size), kIoBadArguments);
  size = 0;
  EXPECT_EQ(scope->objectIo(0x4000B, pointer, 1, out, &size), kIoBadOutput);
  size = 2;
  EXPECT_EQ(scope->objectIo(0x4000B, pointer, 1, out, &size), kIoDone);
  EXPECT_EQ(size, 2u);  // the length stays
  const uint8_t nobody[] = {0x49};
  EXPECT_EQ(scope->objectIo(0x4000B, nobody, 1, out, &size), kIoNotAvailable);
  EXPECT_EQ(scope->objectIo(0x7777777, nullptr, 0, nullptr, nullptr), kIoUnknownCode);
}

TEST_F(HardwareFxTest, ValidPreSamplesFollowTheTriggerAddress) {
  const struct {
    uint64_t preSamples;
    uint32_t skip;
    bool byPreSamples;
    uint64_t limit;
    uint64_t address;
    uint64_t expected;
  } cases[] = {
      {1000, 0, true, 0, 600, 600},     {1000, 0, true, 0, 5000, 1000},  {0, 0, true, 0, 5000, 0},
      {1000, 100, true, 0, 600, 500},   {1000, 0, false, 300, 600, 300}, {1000, 0, false, 0, 600, 0},
      {1000, 0, false, 5000, 700, 700},
  };
  for (const auto& c : cases) {
    scope->setValidity(c.preSamples, c.skip, c.byPreSamples, c.limit);
    scope->updateValidSamples(c.address);
    EXPECT_EQ(scope->getValidPreSampleCount(), c.expected) << c.address << " " << c.limit;
    EXPECT_EQ(scope->getMemoryPosition(), c.address);
  }
}

TEST_F(HardwareFxTest, BlockModeReadsTheValidPartOfEveryRing) {
  std::vector<uint8_t> ring0(1000), ring1(1000);
  for (size_t i = 0; i < 1000; ++i) {
    ring0[i] = static_cast<uint8_t>(i);
    ring1[i] = static_cast<uint8_t>(255 - i % 256);
  }
  setSpace(KORVEX_USB_SIM_SPACE_RING(0), 0, ring0);
  setSpace(KORVEX_USB_SIM_SPACE_RING(1), 0, ring1);
  scope->setBlock(100, 40, 30, 500);  // 30 of 40 pre-samples valid: 90 samples from 470
  std::vector<uint8_t> a(100, 0xEE), b(100, 0xEE);
  void* buffers[2] = {a.data(), b.data()};
  EXPECT_EQ(scope->getData(buffers, 2, 10, 100), 100u);
  const std::vector<uint8_t> block = command(commandCount() - 1);
  EXPECT_EQ(block, (std::vector<uint8_t>{0x03, 1, 214, 1, 0, 0, 90, 0, 0, 0, 1}));  // start 470
  EXPECT_EQ(a[0], ring0[470]);
  EXPECT_EQ(b[89], ring1[559]);
  EXPECT_EQ(a[90], 0xEE);
  korvex_usb_sim_endpoint_stall(kPath, 0x86);
  EXPECT_EQ(scope->getData(buffers, 2, 10, 100), 0u);
}

TEST_F(HardwareFxTest, ConnectionTestLevels) {
  // Channel 0 sits at the zero code, channel 1 at three quarters of the range above it.
  std::vector<uint8_t> ring0(64, 128), ring1(64, 128 + 92);
  setSpace(KORVEX_USB_SIM_SPACE_RING(0), 0, ring0);
  setSpace(KORVEX_USB_SIM_SPACE_RING(1), 0, ring1);
  scope->setStream({true, true}, DataRawType::UInt8);
  scope->setBlock(64, 0, 0, 0);
  scope->setRangeIndex(1, 1);  // 8 V full scale: 92 of 123 codes is 5.98 V
  const float expected[2] = {0.0f, 6.0f};
  uint8_t results[2] = {0, 0};
  scope->convertData(1, expected, 0.1, results, false);
  EXPECT_EQ(results[0], kLevelWithin);
  EXPECT_EQ(results[1], kLevelWithin);
  const float wrong[2] = {0.5f, 5.0f};
  scope->convertData(1, wrong, 0.1, results, false);
  EXPECT_EQ(results[0], kLevelBeyond);
  EXPECT_EQ(results[1], kLevelBeyond);
  // Kind 2 against zero: 0 V keeps an earlier result, 6 V is beyond.
  scope->convertData(2, nullptr, 0.1, results, false);
  EXPECT_EQ(results[0], kLevelBeyond);
  results[0] = 7;
  scope->convertData(2, nullptr, 0.1, results, false);
  EXPECT_EQ(results[0], kLevelNotMeasured);
  // Disabled channels are not measured.
  scope->setStream({true, false}, DataRawType::UInt8);
  scope->setBlock(64, 0, 0, 0);
  results[1] = kLevelWithin;
  scope->convertData(1, expected, 0.1, results, false);
  EXPECT_EQ(results[1], kLevelWithin);
  scope->convertData(1, expected, 0.1, results, true);
  EXPECT_EQ(results[1], kLevelNotMeasured);
  scope->setStream({true, false}, DataRawType::UInt32);
  scope->setBlock(64, 0, 0, 0);
  EXPECT_THROW(scope->convertData(1, expected, 0.1, results, true), std::invalid_argument);
  EXPECT_THROW(scope->convertData(1, nullptr, 0.1, results, true), std::invalid_argument);
  EXPECT_THROW(scope->convertData(2, nullptr, 0.1, nullptr, true), std::invalid_argument);
}

TEST_F(UsbTest, Fx3OscilloscopeAnswersItsControllerCodes) {
  korvex_m_init();
  ASSERT_EQ(korvex_usb_sim_controller_attach(kPath, KORVEX_USB_SIM_CONTROLLER_FX3, 1, 1, 8, 2), 0);
  const std::vector<uint8_t> eeprom = fx3Image(identityTree(24, 9));
  setSpace(KORVEX_USB_SIM_SPACE_EEPROM, 0, eeprom);
  const korvex_usb_sim_device device = simInstrument(kPath, 32, true);
  ASSERT_EQ(korvex_usb_sim_plug(&device), 0);
  ASSERT_EQ(korvex_usb_update_device_list(), 0);
  {
    TestScopeFX3 scope(std::make_shared<FX3>(openUsb(32)));
    EXPECT_EQ(scope.getDeviceInfo().productId, 24u);
    EXPECT_EQ(scope.getMaxPacketSize(), 1024);
    uint8_t version[8] = {};
    uint32_t size = 8;
    EXPECT_EQ(scope.objectIo(0x4000002, nullptr, 0, version, &size), kIoDone);
    EXPECT_EQ(version[2], 1);
    EXPECT_EQ(version[4], 8);
    const uint64_t before = korvex_usb_sim_control_count(kPath);
    EXPECT_EQ(scope.objectIo(0x4000001, nullptr, 0, nullptr, nullptr), kIoDone);
    korvex_usb_sim_control last{};
    korvex_usb_sim_control_get(kPath, before, &last, nullptr, 0);
    EXPECT_EQ(last.request, 0xB1);
    EXPECT_EQ(scope.objectIo(0x4000001, nullptr, 0, version, &size), kIoBadOutput);
    EXPECT_EQ(scope.objectIo(0x4000001, version, 1, nullptr, nullptr), kIoBadArguments);
  }
  korvex_m_fini();
}

}  // namespace
}  // namespace korvex::hw::usb_testing
