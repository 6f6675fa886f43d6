// SPDX-License-Identifier: GPL-3.0-or-later
// The host side of one instrument's wireless trigger module: its MCUs'
// registers behind a write-through cache, the FPGA's status and timing
// registers, the module type and the radio operations of a combination.
// Failures throw std::runtime_error with the link's texts.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>

namespace korvex::hw {

class AbstractHardware;

class WirelessTriggerModule {
 public:
  explicit WirelessTriggerModule(std::shared_ptr<AbstractHardware> hardware);

  uint32_t readRegister(uint8_t address, uint8_t reg);
  void writeRegister(uint8_t address, uint8_t reg, uint32_t value);

  bool isLinkEstablished();
  bool isClockCountLatched();
  uint32_t readClockCount();
  bool isTriggerTimingValid();
  // Seconds; 0.0 unless the module measured the delay.
  double getTriggerDelay();

  // Interface of this area; no caller in the program yet.
  uint32_t getModuleType();
  // Interface of this area; no caller in the program yet.
  uint32_t readModuleType();

  void setFrequencyChannel(uint32_t channel);
  void setFrequency(uint32_t hertz);
  // Interface of this area; no caller in the program yet.
  void setPhy(uint8_t phy);
  // Interface of this area; no caller in the program yet.
  uint32_t getPhy();
  void setNetworkId(uint32_t number);
  void setAddress(uint32_t value);
  void setRole(bool isMaster);
  void setLinkRole(bool isMaster);
  void sendStartCommand();
  void sendLinkSyncCommand();
  void strobeLatch(bool onMainMcu);
  // Interface of this area; no caller in the program yet.
  void setRegister12(uint32_t value);
  int32_t readSignalStrength();

 private:
  // Callers hold lock_.
  uint32_t readCached(uint8_t address, uint8_t reg);
  void writeCached(uint8_t address, uint8_t reg, uint32_t value);
  void writeBoth(uint8_t reg, uint32_t value);
  uint32_t moduleTypeLocked();
  uint32_t readModuleTypeLocked();
  // Ticks and status of a timing register of the FPGA.
  std::pair<uint32_t, uint8_t> readTiming(uint8_t reg);
  uint8_t readLinkStatus();

  const std::shared_ptr<AbstractHardware> hardware_;
  // The combination uses a module from pool tasks, its event loop and the
  // caller's service requests at once.
  std::mutex lock_;
  std::map<std::pair<uint8_t, uint8_t>, uint32_t> registerCache_;
  std::optional<uint32_t> moduleType_;
};

}  // namespace korvex::hw
