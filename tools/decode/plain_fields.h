#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The fields of a chain whose elements are records of one type: one routine of the record, which
// the printer calls on records read in place from an array's memory, and on a copy read through
// the array where it holds them elsewhere. Read in place, a record's arrays are borrowed from the
// array that holds it: the printer counts no references, which threads formatting side by side
// would otherwise take and drop on arrays the decoding thread makes and lets go of.

#include "decoder_chains.h"

#include "arrays/array_interfaces.h"

#include "arrays/element_block.h"

#include <cstring>

template <class TRecord, void (*AFields)(const TRecord&, TElementFields&)>
void ReadPlainFields(IArrayNew* AElements, int64_t i, TElementFields& AOut) {
  TRecord r{};
  AElements->GetItemRaw(i, &r);
  AFields(r, AOut);
  TKxElementRefs<TRecord>::Release(&r, 1);  // the copy holds references of its own
}

template <class TRecord, void (*AFields)(const TRecord&, TElementFields&)>
TPlainFields PlainFieldsOf() {
  return {[](const void* ARecord, TElementFields& AOut) {
            TRecord r;
            std::memcpy(&r, ARecord, sizeof r);
            AFields(r, AOut);
          },
          sizeof(TRecord)};
}
