#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// Writes into a new result array through its data pointer, released on every way out.

#include "arrays/array_interfaces.h"

#include <cstdint>

template <class T>
class TResultArrayPointer {
 public:
  explicit TResultArrayPointer(const ComPtr<IArrayNew>& AArray)
      : FArray(AArray), FData(static_cast<T*>(AArray->GetDataPointer())) {}
  ~TResultArrayPointer() { FArray->ReleaseDataPointer(); }
  TResultArrayPointer(const TResultArrayPointer&) = delete;
  TResultArrayPointer& operator=(const TResultArrayPointer&) = delete;

  T& operator[](int32_t i) { return FData[i]; }
  T* get() const { return FData; }

 private:
  ComPtr<IArrayNew> FArray;
  T* FData;
};
