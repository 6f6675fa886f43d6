#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The word store of the stream extractors: a window of items under absolute indexes that can
// be renumbered, appended at the top and consumed at the bottom. The live items move only when
// the storage is full, and the storage grows in steps, so a push is amortised constant time.

#include "arrays/host_types.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

template <class T>
class TSlidingBuffer {
 public:
  TSlidingBuffer() { Reset(); }

  void Reset() {
    FLow = 0;
    FHigh = -1;
    FBufferLow = 0;
    FBufferHigh = -1;
  }

  void Push(const T& AItem) {
    if (FHigh >= FBufferHigh) {
      const int64_t n = GetCount();
      const int64_t length = int64_t(FBuffer.size());
      if (n > 0) std::memmove(FBuffer.data(), FBuffer.data() + (FLow - FBufferLow), size_t(n) * sizeof(T));
      FBufferLow = FLow;
      FBufferHigh = FLow + length - 1;
      if (length < n + kGrowth) {
        FBuffer.resize(size_t(length + kGrowth));
        FBufferHigh = FBufferLow + int64_t(FBuffer.size()) - 1;
      }
    }
    ++FHigh;
    FBuffer[size_t(FHigh - FBufferLow)] = AItem;
  }

  // Drops the lowest items; more than held also skips the numbers of items not yet pushed.
  void Pop(int64_t AQuantity) {
    FLow += AQuantity;
    if (FHigh < FLow) {
      FHigh = FLow - 1;
      FBufferLow = FLow;
      FBufferHigh = FLow + int64_t(FBuffer.size()) - 1;
    }
  }

  // Renumbers every item: a negative offset raises the numbers.
  void Shift(int64_t AOffset) {
    FLow -= AOffset;
    FHigh -= AOffset;
    FBufferLow -= AOffset;
    FBufferHigh -= AOffset;
  }

  const T* GetData() const { return GetCount() > 0 ? FBuffer.data() + (FLow - FBufferLow) : nullptr; }
  int64_t GetCount() const { return FHigh - FLow + 1; }
  int64_t GetLow() const { return FLow; }
  int64_t GetHigh() const { return FHigh; }
  const T& operator[](int64_t AIndex) const { return FBuffer[size_t(AIndex - FBufferLow)]; }
  static const TKxElementTypeInfo* GetElementTypeInfo() { return TypeInfoOf<T>(); }

 private:
  static constexpr int64_t kGrowth = 2048;

  int64_t FLow = 0, FHigh = -1;
  std::vector<T> FBuffer;
  int64_t FBufferLow = 0, FBufferHigh = -1;
};
