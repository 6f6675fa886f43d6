#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// Calls a typed kernel for a number element type: f(T{}) with the host type whose raw layout
// the element type has; false for every other element type.

#include "arrays/element_types.h"

#include <cstdint>

template <class F>
bool DispatchNumber(TKXVarType type, F&& f) {
  switch (type) {
    case vtInt8: f(int8_t{}); return true;
    case vtInt16: f(int16_t{}); return true;
    case vtInt32: f(int32_t{}); return true;
    case vtInt64: f(int64_t{}); return true;
    case vtUInt8: f(uint8_t{}); return true;
    case vtUInt16: f(uint16_t{}); return true;
    case vtUInt32: f(uint32_t{}); return true;
    case vtUInt64: f(uint64_t{}); return true;
    case vtFloat32: f(float{}); return true;
    case vtFloat64: f(double{}); return true;
    default: return false;
  }
}
