// SPDX-License-Identifier: GPL-3.0-or-later
// A simulated QV6 board on an FX3 controller: the five BusyBees on I2C and
// C2, placeholder images installed, and every driver wait recorded instead
// of slept.
#pragma once

#include <atomic>
#include <chrono>
#include <functional>
#include <cstdio>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "drivers/tests/fx2_scope_fixture.h"
#include "usb/fx3.h"
#include "usb/image_lookup.h"
#include "usb/tests/test_signing.h"

namespace korvex::hw::usb_testing {

inline uint32_t versionWord(uint8_t major, uint8_t minor, uint8_t patch, uint8_t build) {
  return uint32_t{major} << 24 | uint32_t{minor} << 16 | uint32_t{patch} << 8 | build;
}

// One Intel HEX line with its checksum.
inline std::string hexLine(uint16_t address, uint8_t type, const std::vector<uint8_t>& data) {
  std::vector<uint8_t> bytes = {static_cast<uint8_t>(data.size()), static_cast<uint8_t>(address >> 8),
                                static_cast<uint8_t>(address), type};
  bytes.insert(bytes.end(), data.begin(), data.end());
  uint8_t sum = 0;
  for (uint8_t b : bytes) sum = static_cast<uint8_t>(sum + b);
  bytes.push_back(static_cast<uint8_t>(-sum));
  std::string line = ":";
  char hex[3];
  for (uint8_t b : bytes) {
    std::snprintf(hex, sizeof hex, "%02X", b);
    line += hex;
  }
  return line + "\n";
}

// Data at 0x0000 and 0x1234 with an extended-address record between them.
inline std::string busyBeeFirmwareText(uint8_t seed) {
  return hexLine(0x0000, 0, {seed, 0x02, 0x03}) + hexLine(0x0000, 4, {0x00, 0x01}) +
         hexLine(0x1234, 0, {0xA0, 0xA1, 0xA2, 0xA3, seed}) + hexLine(0x0000, 1, {});
}

inline std::atomic<int64_t>& shortSleepCount() {
  static std::atomic<int64_t> count{0};
  return count;
}
inline void countShortSleep(std::chrono::microseconds) { ++shortSleepCount(); }

class Qv6BoardTest : public UsbTest {
 public:
  static constexpr uint16_t kUsbQv6D = 0x21;

  void setVersion(uint8_t target, uint32_t word, const char* path = kPath) {
    const uint8_t bytes[4] = {static_cast<uint8_t>(word), static_cast<uint8_t>(word >> 8),
                              static_cast<uint8_t>(word >> 16), static_cast<uint8_t>(word >> 24)};
    korvex_usb_sim_controller_write(path, KORVEX_USB_SIM_SPACE_I2C(busOf(target)), 16, bytes, 4);
  }

 protected:
  void SetUp() override {
    UsbTest::SetUp();
    korvex_m_init();
    korvex_tp_init();
    previousSleep = setHardwareSleep(&recordSleep);
    previousShortSleep = setHardwareShortSleep(&countShortSleep);
    takeSleeps();
    channelFirmware = packImage(toBytes(busyBeeFirmwareText(0x11)));
    mainFirmware = packImage(toBytes(busyBeeFirmwareText(0x55)));
    fpga = packImage(std::vector<uint8_t>(200, 0x3C));
    installImage(kImageQV6ChannelController, channelFirmware.descriptor());
    installImage(kImageQV6MainController, mainFirmware.descriptor());
    installImage(kImageQV6Fpga, fpga.descriptor());
  }

  void TearDown() override {
    for (const char* name : {kImageQV6ChannelController, kImageQV6MainController, kImageQV6Fpga}) removeImage(name);
    setHardwareShortSleep(previousShortSleep);
    setHardwareSleep(previousSleep);
    korvex_tp_fini();
    korvex_m_fini();
    UsbTest::TearDown();
  }

  static std::vector<uint8_t> toBytes(const std::string& text) { return {text.begin(), text.end()}; }

  // The controller with its EEPROM, the I2C devices of the board, and BusyBees
  // that report fitting versions, before or after programming.
  void prepareBoard(const std::vector<uint8_t>& eeprom, const char* path = kPath,
                    std::array<uint16_t, 4> firmware = {1, 1, 8, 0}) {
    ASSERT_EQ(korvex_usb_sim_controller_attach(path, KORVEX_USB_SIM_CONTROLLER_FX3, firmware[0], firmware[1],
                                               firmware[2], firmware[3]),
              0);
    korvex_usb_sim_controller_write(path, KORVEX_USB_SIM_SPACE_EEPROM, 0, eeprom.data(), eeprom.size());
    for (uint8_t target = 1; target <= 5; ++target) {
      const uint8_t bus = busOf(target);
      korvex_usb_sim_controller_i2c_device(path, bus, 256, 1);
      const uint32_t fitting = target == 5 ? versionWord(1, 0, 1, 0) : versionWord(2, 0, 2, 0);
      setVersion(target, fitting, path);
      korvex_usb_sim_controller_busybee(path, target, target == 5 ? 0x32 : 0x30, fitting);
    }
    korvex_usb_sim_controller_i2c_device(path, 0x11, 16, 1);  // the Earthlock monitor
  }

  void plugBoard(uint16_t product = kUsbQv6D, const char* path = kPath) {
    const korvex_usb_sim_device device = simInstrument(path, product, true);
    ASSERT_EQ(korvex_usb_sim_plug(&device), 0);
    ASSERT_EQ(korvex_usb_update_device_list(), 0);
  }

  static uint8_t busOf(uint8_t target) { return static_cast<uint8_t>(target == 5 ? 0x34 : 0x30 + target - 1); }

  std::vector<uint8_t> flash(uint8_t target, uint32_t address, size_t size) {
    return space(KORVEX_USB_SIM_SPACE_C2_FLASH(target), address, size);
  }

  std::vector<std::vector<uint8_t>> commandsSince(uint64_t first) {
    std::vector<std::vector<uint8_t>> blocks;
    for (uint64_t i = first; i < commandCount(); ++i) blocks.push_back(command(i));
    return blocks;
  }

  // The C2 scripts sent since the given command count, without their block header.
  std::vector<std::vector<uint8_t>> scriptsSince(uint64_t first) {
    std::vector<std::vector<uint8_t>> scripts;
    for (uint64_t i = first; i < commandCount(); ++i) {
      const std::vector<uint8_t> block = command(i);
      if (block.size() >= 8 && block[0] == 0x66) scripts.emplace_back(block.begin() + 8, block.begin() + 8 + block[2]);
    }
    return scripts;
  }

  // I2C writes to a bus address since the given control count, each with its bytes.
  std::vector<std::vector<uint8_t>> i2cWritesSince(uint64_t first, uint8_t bus) {
    std::vector<std::vector<uint8_t>> writes;
    for (uint64_t i = first; i < korvex_usb_sim_control_count(kPath); ++i) {
      korvex_usb_sim_control setup{};
      std::vector<uint8_t> data(64);
      korvex_usb_sim_control_get(kPath, i, &setup, data.data(), static_cast<uint32_t>(data.size()));
      if (setup.request == 0xB7 && (setup.request_type & 0x80) == 0 && setup.index == bus) {
        data.resize(setup.length);
        writes.push_back(data);
      }
    }
    return writes;
  }

  HardwareSleep previousSleep = nullptr;
  HardwareShortSleep previousShortSleep = nullptr;
  PackedImage channelFirmware;
  PackedImage mainFirmware;
  PackedImage fpga;
};

}  // namespace korvex::hw::usb_testing
