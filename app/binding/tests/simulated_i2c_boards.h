#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// Coupling boards for tests: port expanders (registers 0 to 7, register pairs as the expander
// chip takes them) on a simulated I2C bus, with device-detect lines that can be cabled to a
// neighbouring board's, extension inputs and identification bits.

#include "core/objects/hide_object.h"
#include "signals/i2c_interfaces.h"

#include <map>
#include <utility>
#include <vector>

struct TSimulatedBoard {
  uint8_t registers[8] = {0, 0, 0xFF, 0xFF, 0, 0, 0xFF, 0xFF};
  uint8_t pointer = 0;
  uint8_t identification = 0xF;  // port 1 bits 4-7
  bool extensionConnected[2] = {false, false};
  // The board and its line that each detect line is cabled to.
  std::pair<TSimulatedBoard*, int> cable[2] = {{nullptr, 0}, {nullptr, 0}};
  bool failing = false;
  std::vector<std::pair<uint8_t, uint8_t>> writes;  // register, value

  bool DrivesLine(int line) const { return (registers[7] >> line & 1) == 0; }
  bool DrivenLevel(int line) const { return registers[3] >> line & 1; }
  // A line reads what it drives, else what its cable partner drives, else low.
  bool LineLevel(int line) const {
    if (DrivesLine(line)) return DrivenLevel(line);
    const auto [other, otherLine] = cable[line];
    if (other && other->DrivesLine(otherLine)) return other->DrivenLevel(otherLine);
    return false;
  }
  uint8_t Port1() const {
    return uint8_t(LineLevel(0) | LineLevel(1) << 1 | (extensionConnected[0] ? 0 : 4) |
                   (extensionConnected[1] ? 0 : 8) | identification << 4);
  }
  uint8_t Read() {
    const uint8_t value = pointer == 0 ? uint8_t(registers[2]) : pointer == 1 ? Port1() : registers[pointer & 7];
    pointer = uint8_t((pointer & 6) | ((pointer + 1) & 1));  // stays in its pair
    return value;
  }
  void Write(uint8_t value) {
    registers[pointer & 7] = value;
    writes.emplace_back(pointer & 7, value);
    pointer = uint8_t((pointer & 6) | ((pointer + 1) & 1));
  }
  // Connects line of this board with otherLine of other, both ways.
  void Cable(int line, TSimulatedBoard& other, int otherLine) {
    cable[line] = {&other, otherLine};
    other.cable[otherLine] = {this, line};
  }
};

// Port expanders by bus address; transfers to an address without a working board fail.
struct TSimulatedI2CBus {
  std::map<uint32_t, TSimulatedBoard*> boards;

  uint32_t Read(uint32_t address, uint8_t* buffer, uint32_t count) {
    TSimulatedBoard* board = Board(address);
    if (!board) return 1;
    for (uint32_t i = 0; i < count; ++i) buffer[i] = board->Read();
    return 0;
  }
  uint32_t Write(uint32_t address, const uint8_t* buffer, uint32_t count) {
    TSimulatedBoard* board = Board(address);
    if (!board) return 1;
    if (count > 0) board->pointer = buffer[0] & 7;
    for (uint32_t i = 1; i < count; ++i) board->Write(buffer[i]);
    return 0;
  }

 private:
  TSimulatedBoard* Board(uint32_t address) {
    const auto found = boards.find(address);
    return found == boards.end() || found->second->failing ? nullptr : found->second;
  }
};

class TSimulatedI2CHost : public TInterfacedHideObject, public virtual II2CHost, public TSimulatedI2CBus {
 public:
  TSimulatedI2CHost() : TInterfacedHideObject(nullptr) {}

  uint32_t Read(uint32_t address, uint8_t* buffer, uint32_t count, bool) override {
    return TSimulatedI2CBus::Read(address, buffer, count);
  }
  uint32_t Write(uint32_t address, const uint8_t* buffer, uint32_t count, bool) override {
    return TSimulatedI2CBus::Write(address, buffer, count);
  }

 protected:
  bool GetOwnInterface(const QUuid& iid, void** obj) override {
    if (iid == II2CHost::IID) return Provide<II2CHost>(this, obj);
    return TInterfacedHideObject::GetOwnInterface(iid, obj);
  }
};
