/*
 * Fills the data columns for a logarithmic bottom axis. The visible part of the data is cut into
 * equal steps of the logarithm, and each column shows the smallest and largest of its bins.
 * Columns must be built from left to right, because each one is joined to the finished extent of
 * its neighbour.
 */
#include "arrays/lib_korvex_m.h"
#include "graph/drawarrays/column_context.h"
#include "graph/drawarrays/fill_columns.h"

#include <algorithm>
#include <cmath>

template <class T>
void FillColumnsLog(const TDrawArrayState& AState) {
  TColumnContext<T> ctx(AState, false);
  const TSourceData& d = *AState.Source;
  const double a = std::log(std::max(AState.X0, AState.XL));
  const double b = std::log(std::min(AState.X1, AState.XR));
  const int64_t n = AState.c1 - AState.c0 + 1;
  const double last = double(d.DataSize - 1);
  TMinMax* New = AState.Out.New;
  for (int64_t k = 0; k < n; ++k) {
    const int64_t c = AState.c0 + k;
    // Over 10..1000 with two columns, the first covers 10..100 and the second 100..1000.
    const double xa = std::exp(a + (double(k) / double(n)) * (b - a));
    const double xb = std::exp(a + (double(k + 1) / double(n)) * (b - a));
    const double first = std::floor((xa - d.StartVal) * d.BinsPerHz);
    const double end = std::ceil((xb - d.StartVal) * d.BinsPerHz);
    // A column whose bins cannot be located shows nothing.
    if (std::isnan(first) || std::isnan(end)) {
      New[c] = kEmptyColumn;
      continue;
    }
    // Clamping keeps infinite or outlying positions inside the data before the cast.
    const int64_t s = int64_t(std::clamp(first, 0.0, last));
    const int64_t e = int64_t(std::clamp(end, 0.0, last));
    // Bin e is left out: s = 4 and e = 7 read bins 4, 5 and 6. A narrower column still reads bin
    // s.
    const int64_t count = e - s >= 2 ? e - s : 1;
    T mn, mx;
    MinMax(ctx.Data + s, uint64_t(count), &mn, &mx);
    ctx.Row(double(mn));
    New[c].Max = ctx.y;
    ctx.Row(double(mx));
    New[c].Min = ctx.y;
    // Joined to the column before, so the trace stays connected.
    if (k > 0) {
      // Rows grow downward, so after a column of 10..20 one of 30..40 is stretched to 20..40.
      if (New[c].Min > New[c - 1].Max)
        New[c].Min = New[c - 1].Max;
      else if (New[c].Max < New[c - 1].Min)
        New[c].Max = New[c - 1].Min;
    }
  }
}

template void FillColumnsLog<int8_t>(const TDrawArrayState&);
template void FillColumnsLog<int16_t>(const TDrawArrayState&);
template void FillColumnsLog<int32_t>(const TDrawArrayState&);
template void FillColumnsLog<int64_t>(const TDrawArrayState&);
template void FillColumnsLog<uint8_t>(const TDrawArrayState&);
template void FillColumnsLog<uint16_t>(const TDrawArrayState&);
template void FillColumnsLog<uint32_t>(const TDrawArrayState&);
template void FillColumnsLog<float>(const TDrawArrayState&);
template void FillColumnsLog<double>(const TDrawArrayState&);
