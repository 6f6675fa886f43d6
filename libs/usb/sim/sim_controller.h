// SPDX-License-Identifier: GPL-3.0-or-later
// Scripted instrument controllers: the firmware behind a simulated device's
// endpoints and vendor requests. Every member needs simMutex() held; a model
// answers by scripting the device's IN endpoints.
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "backend.h"
#include "sim_link_expander.h"
#include "sim_wireless_module.h"

namespace korvex::usb::sim {

class SimDevice;

// A device on the controller's I2C bus: the leading address bytes of a write
// set its pointer, the rest is stored from there; reads go on from the pointer.
struct SimI2cDevice {
  std::vector<uint8_t> memory;
  uint32_t pointer = 0;
  uint8_t addressBytes = 1;
  std::deque<uint8_t> failures;  // I2C statuses of the next transfers
  // A paged device: writing this register selects the page of 256 registers
  // that one address byte reaches; negative for none.
  int32_t pageRegister = -1;
  uint8_t page = 0;
};

// The QV5 generator engine's state on a QV5 board.
struct SimQv5Generator {
  uint32_t readsUntilStopped = 0;
  bool burstEventEnabled = false;
};

class SimController {
 public:
  static constexpr size_t kEepromSize = 65536;

  SimController(uint8_t eepromBus, std::array<uint16_t, 4> version);
  virtual ~SimController() = default;

  virtual std::optional<TransferResult> control(SimDevice& device, const ControlSetup& setup, uint8_t* data);
  // Bytes the host wrote to an OUT endpoint.
  virtual void written(SimDevice& device, uint8_t endpoint, const uint8_t* data, size_t length) = 0;
  // True when a scripted failure stalls this write before the firmware sees it.
  virtual bool refusesWrite(uint8_t /*endpoint*/, const uint8_t* /*data*/, size_t /*length*/) { return false; }

  // The space's bytes; null for an unknown space (rings are made on demand).
  virtual std::vector<uint8_t>* space(uint32_t id, bool create);
  std::vector<uint8_t>& eeprom() { return i2c[eepromBus].memory; }
  // The status of the next answer to code: a scripted failure or 0.
  uint8_t takeStatus(uint32_t code);
  // I2C transfers: 0 done, 1 no acknowledge, or a scripted status.
  uint8_t i2cWrite(uint8_t bus, const uint8_t* data, size_t length);
  uint8_t i2cRead(uint8_t bus, uint8_t* data, size_t length);

  const uint8_t eepromBus;
  std::array<uint16_t, 4> version;  // major, minor, patch, build
  std::vector<uint8_t> registers;
  std::vector<uint8_t> readValues = std::vector<uint8_t>(512, 0);
  std::map<uint8_t, SimI2cDevice> i2c;
  std::map<uint32_t, std::deque<uint8_t>> failures;
  std::map<uint8_t, std::vector<uint8_t>> rings;
  std::vector<uint8_t> downloads;
  std::vector<uint8_t> waveforms;
  std::vector<uint8_t> startEvents;
  std::vector<std::vector<uint8_t>> commands;
  std::map<uint32_t, uint32_t> options;
  // Registers set when a data download (an FPGA image) completes.
  std::map<uint16_t, uint8_t> downloadRegisters;
  // Values a register read answers in turn before the register file does.
  std::map<uint16_t, std::deque<std::vector<uint8_t>>> registerQueues;
  SimQv5Generator qv5Generator;
  // The combination interface: its bus address and lines, and the cable at each line.
  std::optional<std::pair<uint8_t, SimLinkExpander>> linkExpander;
  std::array<SimCableEnd, 2> cable;
  // A wireless trigger module on the bus, answering its three addresses.
  std::unique_ptr<SimWirelessModule> wirelessModule;

 protected:
  uint32_t option(uint32_t id) const;
};

std::shared_ptr<SimController> makeController(uint32_t kind, std::array<uint16_t, 4> version);
// The controller of every bus path; a device plugged at the path gets it.
std::map<std::string, std::shared_ptr<SimController>>& preparedControllers();

}  // namespace korvex::usb::sim
