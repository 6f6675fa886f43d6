// SPDX-License-Identifier: GPL-3.0-or-later
// A simulated FX2 instrument under the hardware library's USB layer, with
// placeholder images installed, the driver waits recorded instead of slept,
// and the EEPROM images the FX2 oscilloscope drivers read.
#pragma once

#include <chrono>
#include <cstring>
#include <memory>
#include <mutex>
#include <vector>

#include "drivers/tests/qv4_eeprom_image.h"
#include "hardware/hardware_sleep.h"
#include "libkorvex-m.h"
#include "libkorvex-tp.h"
#include "usb/image_lookup.h"
#include "usb/tests/test_hardware.h"
#include "usb/tests/usb_fixture.h"

namespace korvex::hw::usb_testing {

// The driver waits, in milliseconds, since the last clear.
inline std::mutex& sleepLock() {
  static std::mutex lock;
  return lock;
}
inline std::vector<int64_t>& recordedSleeps() {
  static std::vector<int64_t> sleeps;
  return sleeps;
}
inline void recordSleep(std::chrono::milliseconds duration) {
  std::lock_guard lock(sleepLock());
  recordedSleeps().push_back(duration.count());
}
inline std::vector<int64_t> takeSleeps() {
  std::lock_guard lock(sleepLock());
  return std::exchange(recordedSleeps(), {});
}

class Fx2ScopeTest : public UsbTest {
 protected:
  static constexpr const char* kImages[] = {kImageQV4Firmware,
                                            kImageQV4FpgaInternalClock,
                                            kImageQV4FpgaExternalClock,
                                            kImagePD3Firmware,
                                            kImagePD3Fpga,
                                            kImageQV3FpgaStart,
                                            kImageQV3Fpga8,
                                            kImageQV3Fpga12,
                                            kImageQV3Fpga14,
                                            kImageQV3Fpga16,
                                            kImageKX450Fpga};

  void SetUp() override {
    UsbTest::SetUp();
    korvex_m_init();
    korvex_tp_init();
    previousSleep = setHardwareSleep(&recordSleep);
    takeSleeps();
    for (const char* name : kImages) {
      placeholders.push_back(packImage(std::vector<uint8_t>(64, static_cast<uint8_t>(placeholders.size() + 1))));
      installImage(name, placeholders.back().descriptor());
    }
  }

  void TearDown() override {
    for (const char* name : kImages) removeImage(name);
    setHardwareSleep(previousSleep);
    korvex_tp_fini();
    korvex_m_fini();
    UsbTest::TearDown();
  }

  // A fresh simulated bus, for the next case of a table.
  void restartUsb() {
    korvex_usb_fini();
    korvex_usb_sim_reset();
    ASSERT_TRUE(korvex_usb_init());
  }

  // The command blocks sent since the given count.
  std::vector<std::vector<uint8_t>> commandsSince(uint64_t first) {
    std::vector<std::vector<uint8_t>> blocks;
    for (uint64_t i = first; i < commandCount(); ++i) blocks.push_back(command(i));
    return blocks;
  }
  std::vector<std::vector<uint8_t>> commandsWithCode(uint64_t first, uint8_t code) {
    std::vector<std::vector<uint8_t>> blocks;
    for (auto& block : commandsSince(first))
      if (!block.empty() && block[0] == code) blocks.push_back(block);
    return blocks;
  }

  HardwareSleep previousSleep = nullptr;
  std::vector<PackedImage> placeholders;
};

}  // namespace korvex::hw::usb_testing
