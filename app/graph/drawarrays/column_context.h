#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The running values of a column routine: the current row, the clip flags of the value
// converted last, the extremes of the whole data set, and the writes into one column.

#include "graph/drawarrays/draw_array_state.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

template <class T>
class TColumnContext {
 public:
  // AWithExtremes: the clip flags are wanted, so the data set's extremes are found.
  TColumnContext(const TDrawArrayState& AState, bool AWithExtremes);

  const TDrawArrayState& State;
  const T* Data;
  int16_t y = 0;  // a value without a row repeats the row before it, 0 at the start
  bool Top = false, Bottom = false;

  // Moves y to the row of AValue when that row can be formed.
  void Row(double AValue) {
    const double p = std::nearbyint(State.K - AValue * State.G);  // halves to even
    if (!(p >= -9223372036854775808.0 && p < 9223372036854775808.0)) return;
    y = int16_t(p < -32768.0 ? -32768.0 : p > 32767.0 ? 32767.0 : p);
  }
  bool IsDataMax(T AValue) const { return FMaxClipped && AValue == FDataMax; }
  bool IsDataMin(T AValue) const { return FMinClipped && AValue == FDataMin; }
  // Row and flags of sample i.
  void Take(int64_t i) {
    const T v = Data[i];
    Row(double(v));
    Top = IsDataMax(v);
    Bottom = IsDataMin(v);
  }
  bool InColumns(int64_t c) const { return c >= State.c0 && c <= State.c1; }
  void SetPoint(int64_t c) {
    if (!InColumns(c)) return;
    State.Out.New[c] = TMinMax{y, y};
    State.Out.MinClipped[c] = Top;
    State.Out.MaxClipped[c] = Bottom;
  }
  void SetPoints(int64_t AFirst, int64_t ALast) {
    for (int64_t c = std::max(AFirst, State.c0), last = std::min(ALast, State.c1); c <= last; ++c) SetPoint(c);
  }
  void ClearFlags(int64_t AFirst, int64_t ALast);
  TMinMax* New() const { return State.Out.New; }

 private:
  bool FMinClipped = false, FMaxClipped = false;
  T FDataMin{}, FDataMax{};
};
