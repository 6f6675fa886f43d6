#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// I2C captures with their ground truth: transfers as a master and its slaves drive the bus
// (START, address bytes, data bytes with their acknowledge bits, repeated START or STOP), on a
// logic capture of two channels: bit 0 of a sample is SCL, bit 1 SDA.

#include <cstdint>
#include <vector>

struct TI2CTransferSpec {
  uint16_t Address = 0x50;
  bool TenBit = false;
  bool Read = false;
  std::vector<uint8_t> Data;
  bool NackLast = false;            // the last byte (address or data) is not acknowledged
  bool RepeatedStartAfter = false;  // the next transfer begins with a repeated START, no STOP
};

struct TI2CTruth {
  TI2CTransferSpec Transfer;
  std::vector<bool> Acks;  // one per byte on the bus, address bytes first
  bool Stop = false;
  int64_t FirstSample = 0;  // the START: SDA falls while SCL is high
  int64_t LastSample = 0;   // the STOP (SDA rises while SCL is high) or the next START
};

struct TI2CCapture {
  std::vector<uint8_t> Samples;
  std::vector<TI2CTruth> Messages;
};

// ASamplesPerClock samples per SCL period (may be fractional); AIdleClocks of idle bus before
// each START that follows a STOP and after the last STOP.
TI2CCapture GenerateI2CCapture(const std::vector<TI2CTransferSpec>& ATransfers, double ASamplesPerClock,
                               double AIdleClocks = 4);
// Random reads and writes of 0 to 8 bytes (ten-bit addresses when ATenBit, else seven-bit ones
// outside the reserved ranges), a quarter of them not acknowledged at the end and a quarter
// followed by a repeated START, until ASampleCount samples are filled.
TI2CCapture RandomI2CCapture(uint32_t ASeed, int64_t ASampleCount, double ASamplesPerClock, bool ATenBit);
