// SPDX-License-Identifier: GPL-3.0-or-later
// The C2 two-wire programming link from the USB controller to the QV6
// family's on-board controllers: target selection and scripts through
// controller registers 3, 20 and 21, and the flash programming sequence.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "hardware/intel_hex.h"

namespace korvex::hw {

class AbstractFX;

// A script of C2 operations, sent to the controller as one command block.
class C2Script {
 public:
  C2Script& reset();
  C2Script& writeAddress(uint8_t address);
  C2Script& readAddress();
  C2Script& writeData(uint8_t value);
  // count 1 to 4.
  C2Script& writeData(const uint8_t* values, uint8_t count);
  C2Script& readData(uint8_t count);

  const std::vector<uint8_t>& bytes() const { return bytes_; }

 private:
  std::vector<uint8_t> bytes_;
};

class C2Bus {
 public:
  static constexpr size_t kScriptMax = 247;
  static constexpr uint8_t kTargetCount = 5;

  explicit C2Bus(std::shared_ptr<AbstractFX> controller);

  // Targets 1 to 4 are the channel controllers, 5 the main controller.
  bool selectTarget(uint8_t target);
  bool deselect();
  bool send(const C2Script& script);
  // Each byte gets 100 polls of the reply status, each after a wait; a byte
  // that shows only at the last poll counts as missing.
  bool receive(uint8_t* buffer, size_t count, int32_t waitMicroseconds);

 private:
  std::shared_ptr<AbstractFX> controller_;
};

class C2Programmer {
 public:
  static constexpr uint8_t kDataRegister = 0xB4;

  explicit C2Programmer(C2Bus& bus) : bus_(bus) {}

  // Erases the target, writes every data record and then value at
  // flashAddress; false when the target cannot be selected or released.
  bool program(const IntelHexRecords& records, uint16_t flashAddress, uint8_t value, uint8_t target);

  void identify();
  void initProgramming();
  void eraseDevice();
  // count 1 to 256; 256 travels as a length byte of 0.
  void writeBlock(uint16_t address, const uint8_t* bytes, size_t count);
  uint8_t readDeviceId();
  uint8_t readRegister(uint8_t address);
  void writeRegister(uint8_t address, uint8_t value);
  uint8_t readStatus();
  uint8_t readDataByte();
  void writeDataByte(uint8_t value);
  // The waits end silently at their time-out: the sequence goes on and the
  // version read after programming tells whether it worked.
  void waitWhileBusy(uint32_t timeoutMicroseconds);
  void waitUntilReady(uint32_t timeoutMicroseconds);
  void waitWhileBusyShort();

  uint8_t getDeviceId() const { return deviceId_; }
  uint8_t getRevision() const { return revision_; }
  uint16_t getPageSize() const { return pageSize_; }

 private:
  // The script's reply byte; 0 when none came.
  uint8_t exchange(const C2Script& script);
  // Polls the status until it matches, at most tries times one millisecond apart.
  void waitForStatus(uint8_t mask, bool set, uint32_t tries);

  C2Bus& bus_;
  uint8_t deviceId_ = 0;
  uint8_t revision_ = 0;
  uint16_t pageSize_ = 0;
  uint8_t dataRegister_ = 0;
};

}  // namespace korvex::hw
