#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The last stage of the CAN chain: the destuffed bits of each frame become one TCANMessage record
// (identifier, remote request, reserved bits, data length, data, received CRC, delimiter,
// acknowledge and the word of error flags). Classic frames only: a CAN FD frame gives its
// identifier and the flag that names it, nothing more.

#include "workers/worker_base.h"

#include "arrays/records.h"

// One frame's bits, element 0 its start of frame, zero dominant.
TCANMessage DecodeCanFrame(const int16_t* p, int64_t L);
// A new array of ACount zero records at ALow.
ComPtr<IArrayNew> NewCanMessages(int64_t ACount, int64_t ALow);

class TWorkerDecodeBitsCAN : public TKXDataWorkerSISO {
 public:
  TWorkerDecodeBitsCAN();

  TKXDataPtr GetEmptyResult() override;
  void InvalidateCache() override;

 protected:
  void DoProcess() override;

 private:
  int64_t FLastHigh = -1;
};
