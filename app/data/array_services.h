#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The array routines the data model works with, and the checks that keep 64-bit index ranges
// from being folded into the 32-bit counts of the array routines.

#include "arrays/array_convert.h"
#include "arrays/data_exceptions.h"
#include "arrays/array_fill.h"
#include "arrays/array_routines.h"
#include "arrays/gain_offset_view.h"

namespace data_arrays {

// The element count of an array as a 64-bit value (0 for none).
int64_t ArrayCount(IArrayNew* AArray);
// count as a 32-bit count; EKXDUnsupportedData when it does not fit.
int32_t CheckedCount(int64_t count);
// A slice by 64-bit count (no folding into 32 bits).
ComPtr<IArrayNew> SliceChecked(IArrayNew* AArray, int64_t nIndex, int64_t nCount);

// Holds the samples of an array as memory for a scope.
class TArrayData {
 public:
  explicit TArrayData(IArrayNew* AArray);
  void* Pointer() const { return FPointer; }
  template <class T>
  T* As() const {
    return static_cast<T*>(FPointer);
  }

 private:
  ComPtr<IArrayNewAccessor> FAccessor;
  void* FPointer = nullptr;
};

}  // namespace data_arrays
