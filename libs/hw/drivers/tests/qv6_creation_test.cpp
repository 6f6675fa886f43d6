// SPDX-License-Identifier: GPL-3.0-or-later
// The QV6 family's factory and the driver's life: each failed bring-up step
// with its error, the power-down, and the status answers of the last run.
#include <gtest/gtest.h>

#include <functional>
#include <limits>

#include "devicemodel/hardware_exceptions.h"
#include "drivers/tests/qv6_driver_fixture.h"

namespace korvex::hw::usb_testing {
namespace {

class Qv6CreationTest : public Qv6DriverTest {
 protected:
  std::vector<uint8_t> controlRequests(uint64_t first) {
    std::vector<uint8_t> requests;
    for (uint64_t i = first; i < korvex_usb_sim_control_count(kPath); ++i) {
      korvex_usb_sim_control setup{};
      korvex_usb_sim_control_get(kPath, i, &setup, nullptr, 0);
      requests.push_back(setup.request);
    }
    return requests;
  }
};

template <typename Error>
void expectInitError(const std::function<void()>& create, int32_t code) {
  try {
    create();
    ADD_FAILURE() << "no failure";
  } catch (const Error& error) {
    EXPECT_EQ(error.code(), code);
  }
}

TEST_F(Qv6CreationTest, EachFailedStepRaisesItsErrorAndOffersNothing) {
  struct Case {
    const char* what;
    std::function<void()> prepare;  // after the board is plugged
    std::function<void(const std::function<void()>&)> check;
  };
  const Case cases[] = {
      {"FPGA image missing", [] { removeImage(kImageQV6Fpga); },
       [](const auto& f) { expectInitError<EInitializationErrorFPGAConfigurationFailed>(f, 10001); }},
      {"FPGA download refused", [] { korvex_usb_sim_controller_fail(kPath, 0xB4, 1, 1); },
       [](const auto& f) { expectInitError<EInitializationErrorFPGAConfigurationFailed>(f, 10001); }},
      {"register 13 refused", [] { korvex_usb_sim_controller_fail(kPath, KORVEX_USB_SIM_FX3_FAIL_WRITE(13), 1, 1); },
       [](const auto& f) { EXPECT_THROW(f(), std::exception); }},
      {"BusyBee reset refused",
       [] { korvex_usb_sim_controller_fail(kPath, KORVEX_USB_SIM_FX3_FAIL_RECORD(0x66), 1, 1); },
       [](const auto& f) { expectInitError<EInitializationErrorResetBusyBeesFailed>(f, 10002); }},
      {"BusyBee flash does not take",
       [this] {
         setVersion(3, versionWord(2, 0, 0, 0));
         korvex_usb_sim_controller_busybee(kPath, 3, 0x30, versionWord(2, 0, 0, 0));
       },
       [](const auto& f) { expectInitError<EInitializationErrorBusyBeeFlashingFailed>(f, 10007); }},
      {"BusyBee image missing",
       [this] {
         setVersion(5, versionWord(1, 0, 0, 0));
         removeImage(kImageQV6MainController);
       },
       [](const auto& f) { expectInitError<EInitializationErrorBusyBeeFlashingFailed>(f, 10007); }},
      {"unsigned info block",
       [this] {
         korvex_usb_sim_controller_write(kPath, KORVEX_USB_SIM_SPACE_EEPROM, 0, nullptr, 0);
         const std::vector<uint8_t> image = fx3Image(treeBytes(*tree), false);
         setSpace(KORVEX_USB_SIM_SPACE_EEPROM, 0, image);
       },
       [](const auto& f) { EXPECT_THROW(f(), EInvalidEeprom); }},
      {"controller version register stalls",
       [] { korvex_usb_sim_controller_fail(kPath, KORVEX_USB_SIM_FX3_FAIL_READ(26), 1, 1); },
       [](const auto& f) { EXPECT_THROW(f(), std::exception); }},
      {"main controller start refused",
       [] {
         korvex_usb_sim_controller_i2c_fail(kPath, 0x34, 0, 6);
         korvex_usb_sim_controller_i2c_fail(kPath, 0x34, 1, 1);
       },
       [](const auto& f) { EXPECT_THROW(f(), std::exception); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    plugFresh();
    c.prepare();
    c.check([this] { create(); });
    EXPECT_EQ(hardware.oscilloscope, nullptr);
    installImage(kImageQV6Fpga, fpga.descriptor());
    installImage(kImageQV6MainController, mainFirmware.descriptor());
  }
}

TEST_F(Qv6CreationTest, OldControllerFirmwareIsAskedToUpdateAndGoesOn) {
  plugFresh();
  korvex_usb_fini();
  korvex_usb_sim_reset();
  ASSERT_TRUE(korvex_usb_init());
  prepareBoard(qv6Eeprom(*tree), kPath, {1, 1, 7, 0});
  plugBoard();
  const uint64_t before = korvex_usb_sim_control_count(kPath);
  ASSERT_NO_THROW(create());
  EXPECT_NE(hardware.oscilloscope, nullptr);
  const std::vector<uint8_t> requests = controlRequests(before);
  EXPECT_NE(std::find(requests.begin(), requests.end(), 0xB1), requests.end());

  hardware = {};
  korvex_usb_fini();
  korvex_usb_sim_reset();
  ASSERT_TRUE(korvex_usb_init());
  prepareBoard(qv6Eeprom(*tree), kPath, {1, 1, 7, 0});
  plugBoard();
  korvex_usb_sim_controller_fail(kPath, 0xB1, 1, 1);
  try {
    create();
    ADD_FAILURE() << "no failure";
  } catch (const ENoFirmware& error) {
    EXPECT_STREQ(error.what(), "Old firmware!");
  }
  EXPECT_EQ(hardware.oscilloscope, nullptr);
}

TEST_F(Qv6CreationTest, APcbVersionOfOneIsRefusedAfterTheDriverWasBuilt) {
  setChunk(*tree, "PCBV", bytesOf<uint32_t>({0x00000001}));
  plugFresh();
  expectInitError<EInitializationErrorInvalidPCBVersion>([this] { create(); }, 10003);
  EXPECT_NE(hardware.oscilloscope, nullptr);  // the holder keeps it; the item does not offer it
  setChunk(*tree, "PCBV", bytesOf<uint32_t>({0x00010001}));
  EXPECT_NE(&build(), nullptr);
}

TEST_F(Qv6CreationTest, DestructionPowersTheInstrumentDown) {
  build();
  const uint64_t controlsBefore = korvex_usb_sim_control_count(kPath);
  const uint64_t commandsBefore = commandCount();
  korvex_usb_sim_controller_i2c_fail(kPath, 0x31, 0, 1);  // its power switch goes through
  korvex_usb_sim_controller_i2c_fail(kPath, 0x31, 1, 1);  // its Earthlock switch does not: the rest goes on
  takeSleeps();
  hardware = {};
  for (uint8_t ch = 0; ch < 4; ++ch) {
    SCOPED_TRACE(int(ch));
    EXPECT_EQ(i2cWritesSince(controlsBefore, static_cast<uint8_t>(0x30 + ch)),
              (std::vector<std::vector<uint8_t>>{{30, 0}, {29, 0}}));
  }
  EXPECT_EQ(i2cWritesSince(controlsBefore, 0x34), (std::vector<std::vector<uint8_t>>{{28, 0}}));
  const auto blocks = commandsSince(commandsBefore);
  ASSERT_EQ(blocks.size(), 15u + 2u);  // five resets of three blocks, the ADC and the synthesizer
  EXPECT_EQ(blocks[15], adcRecords({{0x0F, 0x0200}}));
  EXPECT_EQ(blocks[16], synthesizerRecords({{0x0032, 0x40}, {0x0034, 0x40}}));
  const std::vector<uint8_t> requests = controlRequests(controlsBefore);
  ASSERT_FALSE(requests.empty());
  EXPECT_EQ(requests[requests.size() - 2], 0xBD);
  EXPECT_EQ(takeSleeps().back(), 1);
}

TEST_F(Qv6CreationTest, AFailedPowerDownStepEndsThePowerDownQuietly) {
  build();
  const uint64_t commandsBefore = commandCount();
  korvex_usb_sim_controller_i2c_fail(kPath, 0x30, 1, 1);
  EXPECT_NO_THROW(hardware = {});
  EXPECT_TRUE(commandsSince(commandsBefore).empty());
}

TEST_F(Qv6CreationTest, MemoryLayoutFollowsTheActiveChannels) {
  const std::shared_ptr<RunStateQV6> scope = buildAlone();
  const struct {
    std::vector<bool> enabled;
    uint8_t resolution;
    uint64_t memory;
    uint32_t perWord;
  } cases[] = {
      {{}, 8, 0, 8},
      {{true}, 8, 268435456, 8},
      {{true, true}, 8, 134217728, 4},
      {{false, true}, 12, 134217728, 8},
      {{true, false, true}, 14, 67108864, 4},
      {{true, true, true}, 8, 67108864, 2},
      {{true, true, true}, 12, 33554432, 2},
      {{true, true, true, true}, 16, 33554432, 2},
  };
  for (const auto& c : cases) {
    scope->setRun(c.enabled, c.resolution);
    EXPECT_EQ(scope->getMemorySize(), c.memory) << c.enabled.size() << " " << int(c.resolution);
    EXPECT_EQ(scope->getSamplesPerMemoryWord(), c.perWord) << c.enabled.size();
  }
}

TEST_F(Qv6CreationTest, TheEndPointerMovesTheShortWayRoundTheMemory) {
  const std::shared_ptr<RunStateQV6> scope = buildAlone();
  scope->setRun({true}, 8);
  const uint64_t memory = scope->getMemorySize();
  scope->setValidPreSamples(0, std::numeric_limits<uint64_t>::max());
  const struct {
    uint64_t pointer;
    uint64_t valid;
  } steps[] = {
      {1000, 1000},
      {1000, 1000},
      {memory - 100, 0},  // back across the wrap: 1100 fewer
      {50, 50},           // forward across the wrap: 150 more
      {memory / 2 + 50, memory / 2 + 50},
  };
  for (const auto& step : steps) {
    scope->setMemoryPosition(step.pointer);
    EXPECT_EQ(scope->getMemoryPosition(), step.pointer);
    EXPECT_EQ(scope->getValidPreSampleCount(), step.valid) << step.pointer;
  }
  scope->setValidPreSamples(5000, 300);
  EXPECT_EQ(scope->getValidPreSampleCount(), 300u);
}

TEST_F(Qv6CreationTest, StatusAnswersReadTheLastRun) {
  const std::shared_ptr<RunStateQV6> scope = buildAlone();
  EXPECT_FALSE(scope->isTimeoutTriggered());
  EXPECT_FALSE(scope->isTriggerInputTriggered(0x300100));
  EXPECT_FALSE(scope->isTriggerInputTriggered(0x12345));
  EXPECT_TRUE(scope->isRangeMaxReachable(0));
  ASSERT_NE(scope->getProbelinkData(), nullptr);
  EXPECT_EQ(*scope->getProbelinkData(), (std::vector<uint8_t>{0, 0, 0, 0}));
  EXPECT_EQ(scope->getDataRawValueMin(7), 0);
  EXPECT_FALSE(scope->isChannelTriggered(9));
}

}  // namespace
}  // namespace korvex::hw::usb_testing
