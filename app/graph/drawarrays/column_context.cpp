/*
 * Finds the extremes of the data set for the clip tests and resets flags over a range of columns.
 * FMinClipped and FMaxClipped stay false unless the scan returns 0, and then IsDataMin and
 * IsDataMax reject every value.
 */
#include "graph/drawarrays/column_context.h"

#include "arrays/lib_korvex_m.h"

#include <algorithm>

template <class T>
TColumnContext<T>::TColumnContext(const TDrawArrayState& AState, bool AWithExtremes)
    : State(AState), Data(static_cast<const T*>(AState.Source->pData)) {
  const TSourceData& d = *AState.Source;
  // The whole data set is scanned only when the source reports clipping.
  if (AWithExtremes && (d.MinClipped || d.MaxClipped) &&
      MinMax(Data, uint64_t(d.DataSize), &FDataMin, &FDataMax) == 0) {
    FMinClipped = d.MinClipped;
    FMaxClipped = d.MaxClipped;
  }
}

template <class T>
void TColumnContext<T>::ClearFlags(int64_t AFirst, int64_t ALast) {
  // Both ends are inclusive and cut to the data columns: with c0 = 0 and c1 = 99, a request for
  // -5..3 clears 0..3.
  const int64_t first = std::max(AFirst, State.c0), last = std::min(ALast, State.c1);
  if (first > last) return;
  std::fill(State.Out.MinClipped + first, State.Out.MinClipped + last + 1, false);
  std::fill(State.Out.MaxClipped + first, State.Out.MaxClipped + last + 1, false);
}

template class TColumnContext<int8_t>;
template class TColumnContext<int16_t>;
template class TColumnContext<int32_t>;
template class TColumnContext<int64_t>;
template class TColumnContext<uint8_t>;
template class TColumnContext<uint16_t>;
template class TColumnContext<uint32_t>;
template class TColumnContext<float>;
template class TColumnContext<double>;
