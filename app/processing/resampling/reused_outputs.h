#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The output arrays of a worker's last records, given to a later record of the same element
// type, length and first index once nobody else holds them. A stream of long records otherwise
// takes fresh memory for every output, whose pages the system clears one fault at a time, while a
// sink still holds the record before and the blocks freed meanwhile (the records' inputs) push
// the earlier outputs out of the heap's reuse.

#include "arrays/array_interfaces.h"
#include "arrays/element_types.h"

#include <array>
#include <cstdint>

class TReusedOutputs {
 public:
  // An array of plain data whose elements the caller writes before anything reads them: a kept
  // one when it fits and only this object holds it, else a new one with its elements unset.
  ComPtr<IArrayNew> Take(TKXVarType AType, int32_t ALength, int64_t ALow);

 private:
  // The newest two: a sink usually holds the last record while the next one is made.
  std::array<ComPtr<IArrayNew>, 2> FKept;
  size_t FLastTaken = 0;
};
