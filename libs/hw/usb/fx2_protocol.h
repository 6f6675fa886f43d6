// SPDX-License-Identifier: GPL-3.0-or-later
// Endpoints and command codes of the FX2 firmware's command protocol.
#pragma once

#include <cstdint>

namespace korvex::hw::fx2 {

constexpr uint8_t kCommandPipe = 0x01;
constexpr uint8_t kReplyPipe = 0x81;
constexpr uint8_t kDataPipe = 0x02;
constexpr uint8_t kWaveformPipe = 0x04;
constexpr uint8_t kMeasurementPipe = 0x86;
// EEPROM reads, until the event pipe takes it over.
constexpr uint8_t kEepromPipe = 0x88;

constexpr uint8_t kGetInfo = 0x00;
constexpr uint8_t kReadEeprom = 0x01;
constexpr uint8_t kWriteEeprom = 0x02;
constexpr uint8_t kReadBlock = 0x03;
constexpr uint8_t kStart = 0x05;
constexpr uint8_t kStop = 0x06;
constexpr uint8_t kWaveformEnd = 0x08;
constexpr uint8_t kWaveform = 0x09;
constexpr uint8_t kForceTrigger = 0x0A;
constexpr uint8_t kIsBusy = 0x0B;
constexpr uint8_t kWriteData = 0x10;
constexpr uint8_t kReadRegisters = 0x11;
constexpr uint8_t kWriteRegisters = 0x12;
constexpr uint8_t kI2c = 0x20;
constexpr uint8_t kGetI2cClock = 0x21;
constexpr uint8_t kSetI2cClock = 0x22;
constexpr uint8_t kSpiWrite = 0x24;
constexpr uint8_t kDisableEventPipe = 0x30;
constexpr uint8_t kEnableEventPipe = 0x31;
constexpr uint8_t kCommand41 = 0x41;

// I2C mode bits.
constexpr uint8_t kI2cRead = 0x04;
constexpr uint8_t kI2cNoStop = 0x02;

}  // namespace korvex::hw::fx2
