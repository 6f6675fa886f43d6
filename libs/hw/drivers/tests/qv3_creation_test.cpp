// SPDX-License-Identifier: GPL-3.0-or-later
// The QV3 model's creation routine over a simulated controller.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "devicemodel/hardware_exceptions.h"
#include "drivers/common/fx2_oscilloscope_models.h"
#include "drivers/tests/qv3_eeprom_image.h"
#include "hardware/generator_hardware.h"
#include "hardware/oscilloscope_hardware.h"

namespace korvex::hw::usb_testing {
namespace {

class Qv3CreationTest : public Fx2ScopeTest {
 protected:
  void plug(const std::vector<uint8_t>& eeprom, std::array<uint16_t, 4> firmware = {2, 2, 39, 0}) {
    plugInstrument(KORVEX_USB_SIM_CONTROLLER_FX2, kUsbQv3, kPath, firmware);
    setSpace(KORVEX_USB_SIM_SPACE_EEPROM, 0, eeprom);
  }

  void create() {
    const DeviceModelInfo& model = qv3DeviceModel();
    model.usbInfo->create(openUsb(kUsbQv3), model, hardware);
  }

  // The instrument goes before the USB library it holds a device of stops.
  void TearDown() override {
    hardware = {};
    Fx2ScopeTest::TearDown();
  }

  UsbItemHardware hardware;
};

TEST_F(Qv3CreationTest, TheEepromNamesTheInstrumentAndDecidesTheGenerator) {
  struct Case {
    uint8_t variant;
    uint32_t serial;
    float rate;
    const char* name;
    uint32_t family;
    const char* suffix;
    bool generator;
  };
  const Case cases[] = {
      {0, 13240, 50e6F, "LMS5000", 4, "", false},
      {13, 2345, 50e6F, "Tavrin QV3", 128, "", true},
      {8, 2345, 100e6F, "Tavrin QV3", 2, "-100", true},
      {11, 2345, 50e6F, "LMS5000", 4, "", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.variant);
    hardware = {};
    restartUsb();
    plug(variantImage(c.variant, c.serial, c.rate));
    create();
    ASSERT_NE(hardware.oscilloscope, nullptr);
    const DeviceInfo& info = hardware.oscilloscope->getDeviceInfo();
    EXPECT_EQ(info.name, c.name);
    EXPECT_EQ(info.identificationWord, c.family);
    EXPECT_EQ(info.nameSuffix, c.suffix);
    EXPECT_EQ(info.serialNumber, c.serial);
    EXPECT_EQ(hardware.generator != nullptr, c.generator);
    if (hardware.generator) {
      EXPECT_EQ(hardware.generator->getDeviceInfo().name, c.name);
    }
  }
}

TEST_F(Qv3CreationTest, AFailedStepRaisesItsErrorAndOffersNothing) {
  using Check = void (*)(const std::function<void()>&);
  struct Case {
    const char* what;
    std::array<uint16_t, 4> firmware;
    bool withoutStartImage;
    uint32_t refusedCommand;  // 0: none
    Check check;
  };
  const Case cases[] = {
      {"old firmware",
       {2, 2, 30, 0},
       false,
       0,
       [](const std::function<void()>& f) { EXPECT_THROW(f(), EInvalidFirmwareVersion); }},
      {"no FPGA image",
       {2, 2, 39, 0},
       true,
       0,
       [](const std::function<void()>& f) { EXPECT_THROW(f(), EInitializationErrorFPGAConfigurationFailed); }},
      {"EEPROM read",
       {2, 2, 39, 0},
       false,
       0x01,
       [](const std::function<void()>& f) { EXPECT_THROW(f(), EInvalidEeprom); }},
      {"event pipe",
       {2, 2, 39, 0},
       false,
       0x31,
       [](const std::function<void()>& f) { EXPECT_THROW(f(), EInitializationErrorEventPipeEnableFailed); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    hardware = {};
    restartUsb();
    if (c.withoutStartImage) removeImage(kImageQV3FpgaStart);
    plug(qv3Image(), c.firmware);
    if (c.refusedCommand != 0) korvex_usb_sim_controller_fail(kPath, c.refusedCommand, 1, 1);
    c.check([this] { create(); });
    EXPECT_EQ(hardware.oscilloscope, nullptr);
    EXPECT_EQ(hardware.generator, nullptr);
    if (c.withoutStartImage) installImage(kImageQV3FpgaStart, placeholders[5].descriptor());
  }
}

// A new FPGA image for another resolution loses the generator's programming:
// it follows the image, with the output still on; a switched-off output gets nothing.
TEST_F(Qv3CreationTest, AnotherResolutionReappliesTheGenerator) {
  plug(qv3Image());
  create();
  ASSERT_NE(hardware.generator, nullptr);
  OscilloscopeSettings settings = qv3Settings();
  settings.resolution = 16;
  for (bool on : {true, false}) {
    SCOPED_TRACE(on);
    GeneratorSettings sine;
    sine.outputEnable = on;
    sine.amplitude = 1;
    sine.amplitudeRangeIndex = 1;
    sine.frequency = {1000, 1000};
    sine.symmetry = 0.5;
    hardware.generator->setOutputOn(sine);
    settings.resolution = settings.resolution == 16 ? 14 : 16;
    const uint64_t before = commandCount();
    ASSERT_TRUE(hardware.oscilloscope->start(settings, false));
    std::vector<uint8_t> codes;
    for (const auto& block : commandsSince(before)) codes.push_back(block[0]);
    const auto image = std::find(codes.begin(), codes.end(), 0x10);
    ASSERT_NE(image, codes.end());
    const auto relay = std::find(codes.begin(), codes.end(), 0xF5);
    const auto ladder = std::find(image, codes.end(), 0xF4);
    const auto upload = std::find(image, codes.end(), 0x09);
    EXPECT_EQ(relay, codes.end());
    EXPECT_EQ(ladder != codes.end(), on);
    EXPECT_EQ(upload != codes.end(), on);
    hardware.oscilloscope->stop();
  }
}

}  // namespace
}  // namespace korvex::hw::usb_testing
