/*
 * Makes one pass over the samples, widening the current column's range and storing it once the
 * index passes that column's last sample. Each new column starts from the sample that ended the
 * one before.
 */
#include "draw_array_peers.h"

#include "graph/drawarrays/column_context.h"

#include <algorithm>

template <class T>
void NaiveMinMaxColumns(const TDrawArrayState& AState) {
  TColumnContext<T> ctx(AState, false);
  const T* x = ctx.Data;
  auto lastOf = [&](int64_t c) { return std::clamp(TruncSaturated(AState.Q(c)) - 1, AState.i0, AState.i1); };
  auto store = [&](int64_t c, T lo, T hi) {
    ctx.Row(double(lo));
    AState.Out.New[c].Max = ctx.y;
    ctx.Row(double(hi));
    AState.Out.New[c].Min = ctx.y;
  };
  int64_t c = AState.c0, last = lastOf(c);
  T lo = x[AState.i0], hi = lo;
  for (int64_t i = AState.i0; i <= AState.i1; ++i) {
    // A loop, since columns may have no sample of their own. With last samples 4, 4, 7, i = 5
    // stores two columns, the second holding only x[4].
    while (i > last && c < AState.c1) {
      store(c, lo, hi);
      lo = hi = x[last];  // neighbouring columns share a sample
      last = lastOf(++c);
    }
    if (x[i] < lo) lo = x[i];
    if (x[i] > hi) hi = x[i];
  }
  for (; c <= AState.c1; ++c) store(c, lo, hi);
}

template void NaiveMinMaxColumns<int8_t>(const TDrawArrayState&);
template void NaiveMinMaxColumns<int16_t>(const TDrawArrayState&);
template void NaiveMinMaxColumns<float>(const TDrawArrayState&);
template void NaiveMinMaxColumns<double>(const TDrawArrayState&);
