#pragma once
// The fields of a chain whose elements are plain records (no references): one routine of the
// record, which the printer calls on records read in place from an array's memory, and through
// the array where it holds them elsewhere.

#include "decoder_chains.h"

#include "arrays/array_interfaces.h"

#include <cstring>

template <class TRecord, void (*AFields)(const TRecord&, TElementFields&)>
void ReadPlainFields(IArrayNew* AElements, int64_t i, TElementFields& AOut) {
  TRecord r{};
  AElements->GetItemRaw(i, &r);
  AFields(r, AOut);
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
