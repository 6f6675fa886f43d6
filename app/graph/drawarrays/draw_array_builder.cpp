/*
 * Turns a source and its scales into one row extent per column. BuildDrawColumns works out the
 * geometry first, empties the columns beside the data, fills c0..c1 by sample type, and cuts the
 * write gap last, since filling would overwrite it. All steps share one TDrawArrayState. Folding
 * changes its G and K in place, so it must run once per state and before a column routine converts
 * a raw sample.
 */
#include "graph/drawarrays/draw_array_builder.h"

#include "core/routines/raw_data_types.h"
#include "graph/drawarrays/draw_array_state.h"
#include "graph/drawarrays/fill_columns.h"

#include <cmath>
#include <limits>
#include <type_traits>
#include <utility>

namespace {

template <class T>
void FillDataColumns(TDrawArrayState& AState) {
  FoldRawCodes<T>(AState);
  // The geometry step tested G and K before folding; an infinite or NaN MinVal or MaxVal can still
  // spoil them here.
  if (!(std::isfinite(AState.G) && std::isfinite(AState.K)))
    EmptyColumns(AState.Out, AState.c0, AState.c1);
  else if (AState.LogBottom)
    FillColumnsLog<T>(AState);
  else
    FillColumns<T>(AState);
}

void FillByType(TDrawArrayState& AState) {
  switch (AState.Source->dwType) {
    case dtInt8: return FillDataColumns<int8_t>(AState);
    case dtInt16: return FillDataColumns<int16_t>(AState);
    case dtInt32: return FillDataColumns<int32_t>(AState);
    case dtInt64: return FillDataColumns<int64_t>(AState);
    case dtUInt8: return FillDataColumns<uint8_t>(AState);
    case dtUInt16: return FillDataColumns<uint16_t>(AState);
    case dtUInt32: return FillDataColumns<uint32_t>(AState);
    case dtFloat32: return FillDataColumns<float>(AState);
    case dtFloat64: return FillDataColumns<double>(AState);
    default:  // 64-bit unsigned and unknown types are not drawn
      EmptyColumns(AState.Out, AState.c0, AState.c1);
  }
}

// A circularly written buffer shows a gap where its newest and oldest samples meet; a gap at
// the right edge continues at the left edge.
void EmptyWriteGap(const TDrawArrayState& AState) {
  // GX is NaN when there is no gap, and NaN fails both comparisons.
  if (!(AState.GX >= AState.XL && AState.GX <= AState.XR)) return;
  // Samples from the left edge divided by samples per column: 0.5 s at 1000 Hz with spp = 10 gives
  // column 50.
  const double g = (AState.GX - AState.XL) * AState.Source->SampleFrequency / AState.spp;
  // A zero spp makes g infinite or NaN; both are turned away here, before the integer cast.
  if (!(g >= -2147483648.0 && g < 2147483648.0)) return;
  const int64_t first = int64_t(g);
  // With W = 800 the gap is 16 columns wide; starting at 790 it empties 790..799 and then 0..5.
  const int64_t w = std::max(AState.W / 50, 1);
  EmptyColumns(AState.Out, first, std::min<int64_t>(first + w, AState.W) - 1);
  if (first + w > AState.W) EmptyColumns(AState.Out, 0, first + w - AState.W - 1);
}

}  // namespace

template <class T>
void FoldRawCodes(TDrawArrayState& AState) {
  if constexpr (std::is_integral_v<T>) {
    const double lowest = double(std::numeric_limits<T>::min());
    // For 64 bits, 2^64 - 1 rounds to 2^64 in double.
    const double codes = double(std::numeric_limits<std::make_unsigned_t<T>>::max());
    const TSourceData& d = *AState.Source;
    // K must change first, because it needs the unfolded G. For int8_t with values 0..255, lowest
    // is -128 and codes is 255, so K drops by 128 * G and G stays; code -128 then lands on the old
    // K, the row of value 0.
    AState.K -= AState.G * (d.MinVal - (d.MaxVal - d.MinVal) * lowest / codes);
    AState.G *= (d.MaxVal - d.MinVal) / codes;
  }
}

template void FoldRawCodes<int8_t>(TDrawArrayState&);
template void FoldRawCodes<int16_t>(TDrawArrayState&);
template void FoldRawCodes<int32_t>(TDrawArrayState&);
template void FoldRawCodes<int64_t>(TDrawArrayState&);
template void FoldRawCodes<uint8_t>(TDrawArrayState&);
template void FoldRawCodes<uint16_t>(TDrawArrayState&);
template void FoldRawCodes<uint32_t>(TDrawArrayState&);
template void FoldRawCodes<float>(TDrawArrayState&);
template void FoldRawCodes<double>(TDrawArrayState&);

void BuildDrawColumns(const TDrawArrayInput& AInput, const TDrawColumns& AOut) {
  TDrawArrayState state;
  if (ComputeDrawGeometry(AInput, AOut, state) == TDrawGeometry::Empty) {
    EmptyColumns(AOut, 0, AOut.Width - 1);
    return;
  }
  EmptyColumns(AOut, 0, state.c0 - 1);
  if (AInput.Source->pData == nullptr)
    EmptyColumns(AOut, state.c0, state.c1);
  else
    FillByType(state);
  EmptyColumns(AOut, state.c1 + 1, AOut.Width - 1);
  EmptyWriteGap(state);
}

void CalcDrawMinMax(TDrawList& ADrawMinMax, const TDrawArrayInput& AInput) {
  std::swap(ADrawMinMax.Old, ADrawMinMax.New);
  // After the exchange New is the former Old, so that array's length sets the width of this build.
  const qsizetype w = ADrawMinMax.New.size();
  if (ADrawMinMax.NewMinClipped.size() != w) ADrawMinMax.NewMinClipped.resize(w);
  if (ADrawMinMax.NewMaxClipped.size() != w) ADrawMinMax.NewMaxClipped.resize(w);
  // The pointers are taken after the resizes, which can move the storage.
  const TDrawColumns out{ADrawMinMax.New.data(), ADrawMinMax.NewMinClipped.data(), ADrawMinMax.NewMaxClipped.data(),
                         int32_t(std::min<qsizetype>(w, INT32_MAX))};
  BuildDrawColumns(AInput, out);
}
