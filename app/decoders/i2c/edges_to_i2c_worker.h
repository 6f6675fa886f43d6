#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The I2C protocol engine: SCL and SDA levels on one common index base become messages (START,
// address byte(s), data bytes with their acknowledge bits, STOP or repeated START) over a
// section base giving each message's first and last sample position. A message still open at
// the end of a part is output complete by the call that sees its end.

#include "workers/worker_base.h"

#include <cstdint>
#include <vector>

enum class TI2CState : uint8_t { i2cAddress, i2cAddress2nd, i2cData };

struct TCacheEdgesToI2C {
  bool bValid = false;
  TI2CState State = TI2CState::i2cAddress;
  bool bIdle = true;
  int32_t nBitCount = 0;
  std::vector<uint8_t> byarData;  // data bytes of the open message
  std::vector<int16_t> barAck;    // acknowledge bit of each byte (True = SDA low)
  bool bByteTaken = false;        // the open message holds a whole byte (the address at least)
  uint8_t byData = 0;
  uint32_t dwFlags = 0;
  uint16_t wAddress = 0;
  // The ten-bit slave a write addressed: a repeated START and a first byte 11110xx1 with the
  // same two upper bits read it, and the next byte is data.
  bool bTenBitAddressed = false;
  uint16_t wTenBitAddress = 0;
  float rClockMin = 0;  // the longest SCL period in samples (lowest clock rate)
  float rClockAverage = 0;
  float rClockMax = 0;  // the shortest SCL period
  int64_t nPreviousBit = 0;
  int32_t nAverageDiv = 0;
  int64_t nBegin = 0;
  int64_t nMessageBegin = 0;  // START position of the open message
  bool bPreviousClk = true;
  bool bPreviousSda = true;
  TKXDataPtr LineairBase;
};

class TWorkerEdgesToI2C : public TKXDataWorkerMISO {
 public:
  TWorkerEdgesToI2C() { FInputCount = 2; }

  bool IgnoreTenBitAddressing() const { return FIgnoreTenBitAddressing; }
  void SetIgnoreTenBitAddressing(bool value);

  void InvalidateCache() override;
  TKXDataPtr GetEmptyResult() override;

 protected:
  void DoProcess() override;

 private:
  void OpenMessage(int64_t nPosition);
  // The byte clocked in, with its acknowledge bit or (TakeByte) without one.
  void CompleteByte(bool bSda);
  void TakeByte();

  TCacheEdgesToI2C FCache;
  std::vector<int32_t> FClockHigh;  // the positions of a part with SCL high
  int64_t FLastHigh = -1;
  bool FIgnoreTenBitAddressing = false;
};
