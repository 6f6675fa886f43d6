#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// Decodes I2C traffic sample by sample from the clock and data lines into a readable protocol
// of starts, stops, addresses, directions, data bytes by offset and acknowledges. The state
// carries over continuing data sets, so a transfer split between them is decoded across them.

#include "decoders/analyzers/i2c_address_list.h"

#include <QString>
#include <QStringList>

#include <cstdint>

class TI2CProtocolDecoder {
 public:
  // At an acknowledge the oldest lines go while the current line is at or beyond this index.
  static constexpr int kMaxCurrentLine = 32768;

  // scl and sda hold n samples each (the shorter of the two lines); voltage sets the thresholds.
  void Decode(const double* scl, const double* sda, int64_t n, double voltage, bool continuation, bool collectData,
              const QString& sclName, const QString& sdaName, const TI2CAddressNames& names);
  // Appends a line that becomes the current one.
  void AppendLine(const QString& line);
  void Clear();

  const QStringList& Lines() const { return FLines; }

 private:
  void SampleBit(const double* sda, int64_t p, double low, const TI2CAddressNames& names);
  void Acknowledge(bool ack, const TI2CAddressNames& names);
  void DataByte(bool ack);
  void AddressByte(bool ack, const TI2CAddressNames& names);
  void BeginTransfer();
  QString& CurrentLine() { return FLines[FCurrentLine]; }

  QStringList FLines;
  uint32_t FStatus = 0;  // 0x1 in a transfer, 0x2 address complete, 0x4 first of 10 address bits, 0x8 read
  uint16_t FAddress = 0;
  uint8_t FTemp = 0;
  uint8_t FBitCount = 0;
  int32_t FCurrentLine = 0;
  int32_t FDataBytesCount = 0;
  bool FGeneralCall = false;
  bool FPreviousNotAcknowledged = false;
  QString FIndentation;
};
