/*
 * Walks the columns in order and reduces each one's run of samples with a single library call,
 * then stores the rows of the two extremes. The last sample of a run seeds the next column, so
 * neighbours join up.
 */
#include "draw_array_peers.h"

#include "graph/drawarrays/column_context.h"

#include <algorithm>

template <class T>
void StdMinMaxElementColumns(const TDrawArrayState& AState) {
  TColumnContext<T> ctx(AState, false);
  const T* x = ctx.Data;
  int64_t start = AState.i0;
  T lo = x[start], hi = x[start];
  for (int64_t c = AState.c0; c <= AState.c1; ++c) {
    const int64_t e = std::clamp(TruncSaturated(AState.Q(c)) - 1, AState.i0, AState.i1);
    // False when the column ends where the previous one did: with both ends at 4, start is 5, and
    // the column shows x[4] alone.
    if (e >= start) {
      const auto [mn, mx] = std::minmax_element(x + start, x + e + 1);
      lo = std::min(lo, *mn);
      hi = std::max(hi, *mx);
    }
    ctx.Row(double(lo));
    AState.Out.New[c].Max = ctx.y;
    ctx.Row(double(hi));
    AState.Out.New[c].Min = ctx.y;
    lo = hi = x[e];
    start = e + 1;
  }
}

template void StdMinMaxElementColumns<int8_t>(const TDrawArrayState&);
template void StdMinMaxElementColumns<int16_t>(const TDrawArrayState&);
template void StdMinMaxElementColumns<float>(const TDrawArrayState&);
template void StdMinMaxElementColumns<double>(const TDrawArrayState&);
