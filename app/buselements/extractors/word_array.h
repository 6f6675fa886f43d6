#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The data words a record refers to (I2C data, DMX512 slots, FlexRay data): an array of
// unsigned integers, or none, so that references or floats are never read as words.

#include "arrays/array_interfaces.h"

inline ComPtr<IArrayNew> WordArrayOf(IInterface* AData) {
  ComPtr<IArrayNew> array = AData ? QueryAs<IArrayNew>(AData) : nullptr;
  if (!array) return nullptr;
  switch (array->GetElementType()) {
    case vtUInt8:
    case vtUInt16:
    case vtUInt32:
    case vtUInt64: return array;
    default: return nullptr;
  }
}
