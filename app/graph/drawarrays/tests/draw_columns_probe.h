#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// Columns for a build under test, fenced by guard entries that must survive the build.

#include "graph/drawarrays/draw_array_input.h"

#include <cstdint>
#include <memory>
#include <vector>

class TDrawColumnsProbe {
 public:
  static constexpr int kGuard = 16;
  static constexpr TMinMax kUntouched{12345, -12345};

  explicit TDrawColumnsProbe(int32_t AWidth)
      : FWidth(AWidth),
        FNew(size_t(AWidth + 2 * kGuard), kUntouched),
        FMinClipped(new bool[size_t(AWidth + 2 * kGuard)]),
        FMaxClipped(new bool[size_t(AWidth + 2 * kGuard)]) {
    for (int i = 0; i < AWidth + 2 * kGuard; ++i) FMinClipped[i] = FMaxClipped[i] = true;
  }
  TDrawColumns Out() { return {FNew.data() + kGuard, FMinClipped.get() + kGuard, FMaxClipped.get() + kGuard, FWidth}; }
  const TMinMax& operator[](int c) const { return FNew[size_t(c + kGuard)]; }
  bool MinClipped(int c) const { return FMinClipped[c + kGuard]; }
  bool MaxClipped(int c) const { return FMaxClipped[c + kGuard]; }
  // Sets every flag inside the columns, so a test sees which ones a build wrote.
  void SetFlags(bool AValue) {
    for (int c = 0; c < FWidth; ++c) FMinClipped[c + kGuard] = FMaxClipped[c + kGuard] = AValue;
  }
  bool GuardsIntact() const {
    for (int i = 0; i < kGuard; ++i) {
      for (const int at : {i, FWidth + kGuard + i}) {
        const TMinMax& m = FNew[size_t(at)];
        if (m.Min != kUntouched.Min || m.Max != kUntouched.Max || !FMinClipped[at] || !FMaxClipped[at]) return false;
      }
    }
    return true;
  }
  bool IsEmpty(int c) const { return (*this)[c].Min == -1 && (*this)[c].Max == -2; }
  bool AllEmpty() const {
    for (int c = 0; c < FWidth; ++c)
      if (!IsEmpty(c)) return false;
    return true;
  }
  int32_t Width() const { return FWidth; }

 private:
  int32_t FWidth;
  std::vector<TMinMax> FNew;
  std::unique_ptr<bool[]> FMinClipped, FMaxClipped;
};

// A time-domain record of the samples at 1 sample per x unit, starting at x 0.
template <class T>
TSourceData TimeRecord(const std::vector<T>& ASamples, uint32_t AType, double AMinVal, double AMaxVal) {
  TSourceData d;
  d.pData = ASamples.data();
  d.DataSize = int64_t(ASamples.size());
  d.dwType = AType;
  d.MinVal = AMinVal;
  d.MaxVal = AMaxVal;
  d.SampleFrequency = 1;
  d.BinsPerHz = 1;
  d.Domain = dmTime;
  return d;
}

// A linear scale over AMin..AMax, all of it visible.
inline TDrawScale LinearScale(double AMin, double AMax) { return TDrawScale{AMin, AMax, atLinear, TBounds{0, 1}}; }
