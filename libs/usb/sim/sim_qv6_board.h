// SPDX-License-Identifier: GPL-3.0-or-later
// The QV6 board behind a simulated FX3 controller: command blocks of several
// register, clock-synthesizer, ADC and C2 records; the status register 8 and
// its data-path ready bit; block read-outs and streams from the channel
// rings on endpoint 0x81; and the C2 link to five BusyBees that can be
// erased and programmed. Every member needs simMutex() held.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <map>
#include <vector>

namespace korvex::usb::sim {

class SimController;
class SimDevice;

struct SimBusyBee {
  enum class Stage { Idle, EraseKey, WriteHigh, WriteLow, WriteLength, WriteData };

  uint8_t deviceId = 0x30;
  uint8_t revision = 1;
  uint32_t versionAfterProgramming = 0;
  std::vector<uint8_t> flash = std::vector<uint8_t>(65536, 0xFF);
  std::array<uint8_t, 256> registers{};
  uint8_t address = 0;
  std::deque<uint8_t> output;  // answers of the flash interface, OutReady while any waits
  std::vector<uint8_t> unlock;
  bool unlocked = false;
  Stage stage = Stage::Idle;
  size_t eraseKeys = 0;
  uint16_t writeAddress = 0;
  uint32_t writeRemaining = 0;
  bool programmed = false;
};

class SimQv6Board {
 public:
  // A command block on endpoint 0x01 (not a data download).
  void block(SimController& controller, SimDevice& device, const uint8_t* data, size_t length);
  // A scripted failure of a register write or record kind in the block.
  bool refuses(SimController& controller, const uint8_t* data, size_t length);

  std::map<uint8_t, SimBusyBee> busyBees;  // by C2 target 1 to 5
  std::vector<uint8_t> deviceRecords;      // clock-synthesizer and ADC records, 8 bytes each

 private:
  void readRegister(SimController& controller, SimDevice& device, uint8_t address, uint8_t count);
  void serveReadOut(SimController& controller, SimDevice& device);
  void serveStream(SimController& controller, SimDevice& device);
  void sendData(SimDevice& device, const std::vector<uint8_t>& data);
  template <typename Fill>
  void sendPieces(SimDevice& device, size_t length, Fill fill);
  uint8_t registerValue(SimController& controller, uint8_t address);
  void runScript(SimController& controller, const uint8_t* script, size_t length);
  void writeData(SimBusyBee& bee, uint8_t value);
  void flashData(SimBusyBee& bee, uint8_t value);
  SimBusyBee* selected(SimController& controller, uint8_t& target);

  std::deque<uint8_t> replies_;
  uint32_t repliesHeld_ = 0;
  bool adcModeChanged_ = false;
  uint32_t notReadyReads_ = 0;
};

}  // namespace korvex::usb::sim
