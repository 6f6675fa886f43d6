#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// An instrument's I2C bus and a channel to one device address on it; coupling boards of
// combined instruments are reached this way.

#include "core/objects/interfaces.h"

#include <cstdint>

class II2CHost : public virtual IInterface {
 public:
  static constexpr QUuid IID = KxGuid("{77C846A8-6A29-464F-8ED8-6539B4E0979A}");
  // 7-bit address; status 0 on success. Without stop the next transfer follows with a
  // repeated start.
  virtual uint32_t Read(uint32_t address, uint8_t* buffer, uint32_t count, bool stop) = 0;
  virtual uint32_t Write(uint32_t address, const uint8_t* buffer, uint32_t count, bool stop) = 0;

 protected:
  ~II2CHost() = default;
};

// Words go over the bus high byte first. Every transfer answers the host's status (0 success).
class II2CPipe : public virtual IInterface {
 public:
  static constexpr QUuid IID = KxGuid("{BF26C031-C5AF-41C7-9D2D-3D0F6D72865C}");
  virtual ComPtr<II2CHost> GetI2CHost() = 0;
  virtual uint32_t Read(uint8_t* buffer, uint32_t count, bool stop) = 0;
  virtual uint32_t Write(const uint8_t* buffer, uint32_t count, bool stop) = 0;
  virtual uint32_t ReadByte(uint8_t& data) = 0;
  virtual uint32_t ReadWord(uint16_t& data) = 0;
  virtual uint32_t ReadByteByte(uint8_t& data1, uint8_t& data2) = 0;
  virtual uint32_t WriteByte(uint8_t data) = 0;
  virtual uint32_t WriteWord(uint16_t data) = 0;
  virtual uint32_t WriteByteByte(uint8_t data1, uint8_t data2) = 0;
  virtual uint32_t WriteByteWord(uint8_t data1, uint16_t data2) = 0;
  // A write without stop, then a read; the write's status when it fails.
  virtual uint32_t WriteByteReadByte(uint8_t writeData, uint8_t& readData) = 0;
  virtual uint32_t WriteByteReadWord(uint8_t writeData, uint16_t& readData) = 0;

 protected:
  ~II2CPipe() = default;
};
