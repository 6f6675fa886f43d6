#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// Runs a kernel template on the host type of a plain-number element type (Int8 .. Float64, UInt64
// included); false for any other type, with nothing run.

#include <cstdint>

#include "arrays/array_interfaces.h"
#include "arrays/element_types.h"

template <class F>
bool DispatchPlainNumber(TKXVarType AType, F&& AKernel) {
  switch (AType) {
    case vtInt8: AKernel(int8_t{}); return true;
    case vtInt16: AKernel(int16_t{}); return true;
    case vtInt32: AKernel(int32_t{}); return true;
    case vtInt64: AKernel(int64_t{}); return true;
    case vtUInt8: AKernel(uint8_t{}); return true;
    case vtUInt16: AKernel(uint16_t{}); return true;
    case vtUInt32: AKernel(uint32_t{}); return true;
    case vtUInt64: AKernel(uint64_t{}); return true;
    case vtFloat32: AKernel(float{}); return true;
    case vtFloat64: AKernel(double{}); return true;
    default: return false;
  }
}

// Holds an array's data pointer for a scope.
class TDataPointerHold {
 public:
  explicit TDataPointerHold(IArrayNew* AArray) : FArray(AArray), FData(AArray->GetDataPointer()) {}
  ~TDataPointerHold() { FArray->ReleaseDataPointer(); }
  TDataPointerHold(const TDataPointerHold&) = delete;
  TDataPointerHold& operator=(const TDataPointerHold&) = delete;
  template <class T>
  T* As() const {
    return static_cast<T*>(FData);
  }

 private:
  IArrayNew* FArray;
  void* FData;
};
