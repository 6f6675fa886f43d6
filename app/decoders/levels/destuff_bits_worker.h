#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// Removes the stuff bits of a bit-stuffing line code: after a given number of equal bits the
// transmitter sends one of the opposite value, which carries no data. Destuffing stops where the
// frame's trailing run begins; a violated rule keeps only the bits of the violating level
// (lenient) or empties the result (strict).

#include "workers/worker_base.h"

class TWorkerDestuffBits : public TKXDataWorkerSISO {
 public:
  TWorkerDestuffBits() = default;
  static TKXDataPtr Perform(const TKXDataPtr& AInput, int32_t nMaxConsecutiveBitCount, bool bStrict);

  int32_t MaxConsecutiveBitCount() const { return FMaxConsecutiveBitCount; }
  void SetMaxConsecutiveBitCount(int32_t value);  // values below 2 are ignored
  bool Strict() const { return FStrict; }
  void SetStrict(bool value) { FStrict = value; }

  TKXDataPtr GetEmptyResult() override;
  void InvalidateCache() override;

 protected:
  void DoProcess() override;

 private:
  ComPtr<IArrayNew> Destuff(IArrayNew* ABits, int64_t nLow) const;

  int64_t FLastHigh = -1;
  int32_t FMaxConsecutiveBitCount = 2;
  bool FStrict = false;
};

// The destuffing rule on plain bits (zero and non-zero); returns the count written to out, which
// has room for n bits.
int64_t DestuffBits(const int16_t* in, int64_t n, int16_t* out, int32_t AMaxConsecutive, bool AStrict);
