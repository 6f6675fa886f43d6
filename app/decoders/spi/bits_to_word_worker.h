#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// Groups sampled bits into unsigned words of 2 to 32 bits, each over the sample range it
// occupies. Every call starts a new word at its first bit; bits after the last complete word
// are dropped. A caller that streams one record in parts can have the bits after the last word
// carried into the next part instead, so that the words are those of the whole record.

#include "decoders/serial/serial_types.h"
#include "objectmodel/items/published_class.h"
#include "workers/worker_base.h"

#include <cstdint>
#include <vector>

class TWorkerBitsToWord : public TKXDataWorkerSISO, public TPublishedObject {
 public:
  TWorkerBitsToWord() = default;
  const TPublishedClass* PublishedClass() const override;

  TBitOrder BitOrder() const { return FBitOrder; }
  void SetBitOrder(TBitOrder value);
  int32_t WordSize() const { return FWordSize; }
  void SetWordSize(int32_t value);  // values outside 2 .. 32 are ignored

  bool CarryAcrossParts() const { return FCarry; }
  void SetCarryAcrossParts(bool value);

  TKXDataPtr GetEmptyResult() override;
  void InvalidateCache() override;

 protected:
  void DoProcess() override;

 private:
  TBitOrder FBitOrder = boMSBFirst;
  int32_t FWordSize = 8;
  bool FCarry = false;
  // The bits of the stream not yet in a word, with their positions.
  std::vector<int16_t> FHeldBits;
  std::vector<int64_t> FHeldPositions;
};
