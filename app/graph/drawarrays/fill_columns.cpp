#include "graph/drawarrays/fill_columns.h"

#include "arrays/lib_korvex_m.h"
#include "graph/drawarrays/column_context.h"
#include "graph/drawarrays/fill_columns_sparse.h"

#include <algorithm>

namespace {

// Last sample left of column c's right edge, kept inside the drawn samples.
template <class T>
int64_t LastSampleOf(const TColumnContext<T>& ACtx, int64_t c) {
  const TDrawArrayState& s = ACtx.State;
  return std::clamp(TruncSaturated(s.Q(c)) - 1, s.i0, s.i1);
}

// A view of zero width: every data column shows the sample at it.
template <class T>
void FillSingleValue(TColumnContext<T>& ACtx) {
  ACtx.Take(ACtx.State.i1);
  ACtx.SetPoints(ACtx.State.c0, ACtx.State.c1);
}

template <class T>
void FillDots(TColumnContext<T>& ACtx) {
  const TDrawArrayState& s = ACtx.State;
  if (s.spp < 1) {
    EmptyColumns(s.Out, s.c0, s.c1);
    ACtx.ClearFlags(s.c0, s.c1);
    // Each dot sits in the column just left of the next sample's position.
    for (int64_t i = s.i0; i < s.i1; ++i) {
      const double p = s.P(i + 1);
      if (!(p >= double(s.c0) + 1 && p < double(s.c1) + 2)) continue;
      ACtx.Take(i);
      ACtx.SetPoint(int64_t(p) - 1);
    }
  } else {
    for (int64_t c = s.c0; c < s.c1; ++c) {
      ACtx.Take(LastSampleOf(ACtx, c));
      ACtx.SetPoint(c);
    }
  }
  // The last data column shows the last visible sample.
  ACtx.Take(s.i1);
  ACtx.SetPoint(s.c1);
}

// One MinMax per column run; neighbouring columns share the last sample of the left one, so
// the trace stays connected.
template <class T>
void FillMinMax(TColumnContext<T>& ACtx) {
  const TDrawArrayState& s = ACtx.State;
  const T* x = ACtx.Data;
  int64_t start = s.i0;
  T lo = x[start], hi = x[start];
  auto column = [&](int64_t c, int64_t e) {
    if (e >= start) {
      T mn, mx;
      MinMax(x + start, uint64_t(e - start + 1), &mn, &mx);
      ACtx.Bottom = ACtx.IsDataMin(lo) || ACtx.IsDataMin(mn);
      ACtx.Top = ACtx.IsDataMax(hi) || ACtx.IsDataMax(mx);
      lo = std::min(lo, mn);
      hi = std::max(hi, mx);
    } else {
      ACtx.Bottom = ACtx.IsDataMin(lo);
      ACtx.Top = ACtx.IsDataMax(hi);
    }
    ACtx.Row(double(lo));
    s.Out.New[c].Max = ACtx.y;
    s.Out.MaxClipped[c] = ACtx.Bottom;
    ACtx.Row(double(hi));
    s.Out.New[c].Min = ACtx.y;
    s.Out.MinClipped[c] = ACtx.Top;
    if (e >= start - 1 && e >= s.i0) {
      lo = hi = x[e];
      start = e + 1;
    }
  };
  if (s.Nc > 1) {
    for (int64_t c = s.c0; c < s.c1; ++c) column(c, LastSampleOf(ACtx, c));
  } else {
    EmptyColumns(s.Out, s.c0, s.c1 - 1);
  }
  column(s.c1, std::min(TruncSaturated(s.Q(s.c1)) - 1, s.i1));
}

}  // namespace

template <class T>
void FillColumns(const TDrawArrayState& AState) {
  TColumnContext<T> ctx(AState, true);
  if (AState.S0 >= AState.S1)
    FillSingleValue(ctx);
  else if (AState.Style == dsDot)
    FillDots(ctx);
  else if (AState.spp >= 1)
    FillMinMax(ctx);
  else if (AState.Style == dsNoInterpolation)
    FillColumnsSteps(ctx);
  else
    FillColumnsLines(ctx);
}

template void FillColumns<int8_t>(const TDrawArrayState&);
template void FillColumns<int16_t>(const TDrawArrayState&);
template void FillColumns<int32_t>(const TDrawArrayState&);
template void FillColumns<int64_t>(const TDrawArrayState&);
template void FillColumns<uint8_t>(const TDrawArrayState&);
template void FillColumns<uint16_t>(const TDrawArrayState&);
template void FillColumns<uint32_t>(const TDrawArrayState&);
template void FillColumns<float>(const TDrawArrayState&);
template void FillColumns<double>(const TDrawArrayState&);
