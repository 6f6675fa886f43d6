// SPDX-License-Identifier: GPL-3.0-or-later
// i.MX7 serial download: first and second stage boot loaders.
#include "loader_fixture.h"

namespace {

constexpr uint32_t kSplAddress = 0x00910000;
constexpr uint32_t kUbootLoad = 0x87800040;

korvex_usb_sim_control command() { return {0x21, 9, 0x0201, 0, 17}; }
korvex_usb_sim_control dataReport() { return {0x21, 9, 0x0202, 0, 1025}; }

std::vector<uint8_t> commandBytes(uint16_t type, uint32_t address, uint32_t count) {
  return {1,
          uint8_t(type >> 8),
          uint8_t(type),
          uint8_t(address >> 24),
          uint8_t(address >> 16),
          uint8_t(address >> 8),
          uint8_t(address),
          0,
          uint8_t(count >> 24),
          uint8_t(count >> 16),
          uint8_t(count >> 8),
          uint8_t(count),
          0,
          0,
          0,
          0,
          0};
}

std::vector<uint8_t> splImage(size_t size) {
  std::vector<uint8_t> image(size);
  for (size_t i = 0; i < size; ++i) image[i] = uint8_t(i * 7);
  image[0] = 0xD1;
  for (int i = 12; i < 16; ++i) image[i] = 0;
  for (int i = 0; i < 4; ++i) image[20 + i] = uint8_t(kSplAddress >> (8 * i));
  return image;
}

std::vector<uint8_t> ubootImage(size_t size) {
  std::vector<uint8_t> image(size, 0x5E);
  const uint8_t magic[] = {0x27, 0x05, 0x19, 0x56};
  std::copy(std::begin(magic), std::end(magic), image.begin());
  for (int i = 0; i < 4; ++i) image[16 + i] = uint8_t(kUbootLoad >> (24 - 8 * i));
  return image;
}

class Imx7Loader : public LoaderTest<KORVEX_USB_SIM_IMX7> {
 protected:
  void expectLoadedAt(uint32_t address, const std::vector<uint8_t>& image, size_t firstControl) {
    const auto all = controls();
    std::vector<korvex_usb_sim_control> expected = {command(), command()};
    const size_t chunks = (image.size() + 1023) / 1024;
    for (size_t i = 0; i < chunks; ++i) expected.push_back(dataReport());
    expected.push_back(command());
    ASSERT_EQ(std::vector<korvex_usb_sim_control>(all.begin() + firstControl, all.end()), expected);
    EXPECT_EQ(controlData(firstControl), commandBytes(0x0505, 0, 0));
    EXPECT_EQ(controlData(firstControl + 1), commandBytes(0x0404, address, uint32_t(image.size())));
    EXPECT_EQ(controlData(firstControl + 2 + chunks), commandBytes(0x0B0B, address, 0));
    EXPECT_EQ(memory(address, image.size()), image);
    uint32_t jumped = 0;
    ASSERT_TRUE(korvex_usb_sim_jumped(kPath, &jumped));
    EXPECT_EQ(jumped, address);
    // Reports 3 and 4 twice for the load, report 3 and a timed-out report 4 for the jump.
    EXPECT_EQ(korvex_usb_sim_transfer_count(kPath, 0x81), 6u);
  }
};

TEST_F(Imx7Loader, FirstStageLoadsAtItsSelfAddressAndJumps) {
  const auto image = splImage(3000);
  ASSERT_EQ(korvex_usb_imx7_load_firmware_spl(handle, image.data(), image.size()), 0);
  expectLoadedAt(kSplAddress, image, 0);
  // The short last chunk goes out at full length; its tail keeps the previous chunk's bytes.
  const auto last = controlData(4);
  ASSERT_EQ(last.size(), 1025u);
  EXPECT_EQ(last[0], 2);
  EXPECT_TRUE(std::equal(last.begin() + 1, last.begin() + 953, image.begin() + 2048));
  EXPECT_TRUE(std::equal(last.begin() + 953, last.end(), image.begin() + 1024 + 952));
}

TEST_F(Imx7Loader, SecondStageAsksForTheReportDescriptorFirst) {
  const auto image = ubootImage(2048);
  ASSERT_EQ(korvex_usb_imx7_load_firmware_uboot(handle, image.data(), image.size()), 0);
  EXPECT_EQ(controls()[0], (korvex_usb_sim_control{0x80, 6, 0x2200, 0, 76}));
  expectLoadedAt(kUbootLoad - 64, image, 1);
}

TEST_F(Imx7Loader, WrongHeadersAreRefusedBeforeAnythingIsSent) {
  auto badTag = splImage(100);
  badTag[0] = 0xD2;
  auto withConfiguration = splImage(100);
  withConfiguration[12] = 1;
  EXPECT_EQ(korvex_usb_imx7_load_firmware_spl(handle, badTag.data(), badTag.size()), -1);
  EXPECT_EQ(korvex_usb_imx7_load_firmware_spl(handle, withConfiguration.data(), withConfiguration.size()), -1);
  EXPECT_EQ(korvex_usb_imx7_load_firmware_spl(handle, splImage(24).data(), 23), -1);
  EXPECT_EQ(korvex_usb_sim_control_count(kPath), 0u);
  auto badMagic = ubootImage(100);
  badMagic[3] = 0;
  EXPECT_EQ(korvex_usb_imx7_load_firmware_uboot(handle, badMagic.data(), badMagic.size()), -1);
  EXPECT_EQ(korvex_usb_imx7_load_firmware_uboot(handle, ubootImage(20).data(), 19), -1);
  EXPECT_EQ(controls(), (std::vector<korvex_usb_sim_control>(2, {0x80, 6, 0x2200, 0, 76})));
}

TEST_F(Imx7Loader, AJumpAnsweredWithAStatusFailed) {
  korvex_usb_sim_imx7_fail_jump(kPath, true);
  const auto image = splImage(100);
  EXPECT_EQ(korvex_usb_imx7_load_firmware_spl(handle, image.data(), image.size()), -1);
}

TEST_F(Imx7Loader, CommandsAreTriedFiveTimes) {
  const auto image = splImage(100);
  korvex_usb_sim_control_fail(kPath, 0, false);
  EXPECT_EQ(korvex_usb_imx7_load_firmware_spl(handle, image.data(), image.size()), 0);
  EXPECT_EQ(controls()[0], command());
  EXPECT_EQ(controls()[1], command());
  EXPECT_EQ(controlData(1), commandBytes(0x0505, 0, 0));
}

TEST_F(Imx7Loader, AFailedDataReportFails) {
  const auto image = splImage(3000);
  korvex_usb_sim_control_fail(kPath, 3, true);
  EXPECT_EQ(korvex_usb_imx7_load_firmware_spl(handle, image.data(), image.size()), -1);
  EXPECT_FALSE(korvex_usb_sim_jumped(kPath, nullptr));
}

}  // namespace
