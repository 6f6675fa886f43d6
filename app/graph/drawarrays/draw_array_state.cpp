/*
 * Works out which samples meet which pixel columns and how values become rows. ComputeDrawGeometry
 * first finds the x range of the data, then the visible range, which may borrow from it, and
 * intersects the two into S0..S1 and C0..C1. Densities and the row mapping follow from these.
 * LogBottom has to be set before the helpers run, because they read it. The state is complete only
 * when the result is Data; an Empty return can leave it half filled.
 */
#include "graph/drawarrays/draw_array_state.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

constexpr double kNoSampleFrequencyLimit = 1e50;
constexpr double kZeroSpan = 0.0001;  // stands in for a zero span in the density ratios

bool IsLog(const TDrawScale& AScale) { return AScale.AxisType == atLog; }

// Column positions stay within 32 bits before they are truncated.
double ClampColumn(double AValue) {
  // NaN fails both comparisons and passes through, so the caller's isnan tests still see it.
  if (AValue > 2147483647.0) return 2147483647.0;
  if (AValue < -2147483647.0) return -2147483648.0;
  return AValue;
}

void DataRange(const TDrawArrayInput& AInput, TDrawArrayState& AState) {
  const TSourceData& d = *AInput.Source;
  const double size = double(d.DataSize);
  AState.GX = std::numeric_limits<double>::quiet_NaN();
  switch (d.Domain) {
    case dmTime:
    case dmBin:
      if (d.SampleFrequency != 0) {
        // PreSamples shifts the start to the left: 1000 samples at 100 Hz with 200 pre-samples and
        // StartVal 0 span -2..8.
        AState.X0 = d.StartVal - double(d.PreSamples) / d.SampleFrequency;
        AState.X1 = (size - double(d.PreSamples)) / d.SampleFrequency + d.StartVal;
        if (d.GapPosition >= 0)
          AState.GX = (double(d.GapPosition) - double(d.PreSamples)) / d.SampleFrequency + d.StartVal;
      } else {
        AState.X0 = -kNoSampleFrequencyLimit;
        AState.X1 = kNoSampleFrequencyLimit;
      }
      break;
    case dmFrequency:
      AState.X0 = d.StartVal;
      // Zero has no logarithm, so the range starts one bin up: BinsPerHz = 4 gives 0.25. A zero
      // BinsPerHz gives infinity, which the finite test in ComputeDrawGeometry rejects.
      if (d.StartVal <= 0 && AState.LogBottom) AState.X0 = 1 / d.BinsPerHz;
      AState.X1 = d.BinsPerHz != 0 ? size / d.BinsPerHz + d.StartVal : kNoSampleFrequencyLimit;
      break;
    // A range of zero width is reported as Empty later.
    default: AState.X0 = AState.X1 = 0;
  }
}

void VisibleRange(const TDrawArrayInput& AInput, TDrawArrayState& AState) {
  if (!AInput.HasBottomScale) {
    AState.XL = AState.X0;
    AState.XR = AState.X1;
    return;
  }
  const TDrawScale& s = AInput.Bottom;
  if (!IsLog(s)) {
    // Bounds are fractions of the scale: 0..10 with bounds 0.2 and 0.5 shows 2..5.
    AState.XL = (s.MaxVal - s.MinVal) * s.Bounds.rLow + s.MinVal;
    AState.XR = (s.MaxVal - s.MinVal) * s.Bounds.rHigh + s.MinVal;
    return;
  }
  // The bounds are applied to logarithms: the middle of 10..1000 is 100. A limit that is not
  // positive is replaced by X0, so DataRange must have run.
  const double a = std::log(s.MinVal > 0 ? s.MinVal : AState.X0);
  const double b = std::log(s.MaxVal > 0 ? s.MaxVal : AState.X0);
  AState.XL = std::exp((b - a) * s.Bounds.rLow + a);
  AState.XR = std::exp((b - a) * s.Bounds.rHigh + a);
}

// Column position of x inside the visible range; NaN when the range has no width.
double ColumnOf(const TDrawArrayState& AState, double AX) {
  const double w = AState.W;
  // Equal ratios take equal widths here: in a view of 1..100, x = 10 lies at half of W.
  if (AState.LogBottom) {
    const double span = std::log(AState.XR) - std::log(AState.XL);
    return span != 0 ? w * (std::log(AX) - std::log(AState.XL)) / span : std::numeric_limits<double>::quiet_NaN();
  }
  const double span = AState.XR - AState.XL;
  return span != 0 ? w * (AX - AState.XL) / span : std::numeric_limits<double>::quiet_NaN();
}

}  // namespace

int64_t TruncSaturated(double AValue) {
  // The upper test includes 2^63 itself, which int64_t cannot hold; -2^63 fits and is converted
  // normally.
  if (AValue >= 9223372036854775808.0) return std::numeric_limits<int64_t>::max();
  if (AValue < -9223372036854775808.0) return std::numeric_limits<int64_t>::min();
  return int64_t(AValue);
}

void EmptyColumns(const TDrawColumns& AOut, int64_t AFirst, int64_t ALast) {
  const int64_t first = std::max<int64_t>(AFirst, 0);
  const int64_t last = std::min<int64_t>(ALast, int64_t(AOut.Width) - 1);
  // A reversed range writes nothing, so callers may pass 0..-1 when no column lies beside the
  // data.
  if (first <= last) std::fill(AOut.New + first, AOut.New + last + 1, kEmptyColumn);
}

TDrawGeometry ComputeDrawGeometry(const TDrawArrayInput& AInput, const TDrawColumns& AOut, TDrawArrayState& AState) {
  const TSourceData& d = *AInput.Source;
  AState.Source = &d;
  AState.Out = AOut;
  AState.W = AOut.Width;
  AState.DataSize = d.DataSize;
  AState.LogBottom = AInput.HasBottomScale && IsLog(AInput.Bottom);
  if (d.DataSize <= 0 || AState.W <= 0) return TDrawGeometry::Empty;

  DataRange(AInput, AState);
  VisibleRange(AInput, AState);
  // A data range without positive finite width and an inverted view show nothing; a view of
  // zero width inside the data still shows one sample.
  if (!(std::isfinite(AState.X0) && std::isfinite(AState.X1) && AState.X1 > AState.X0)) return TDrawGeometry::Empty;
  // Written as a negation so that a NaN limit also ends here.
  if (!(AState.XR >= AState.XL)) return TDrawGeometry::Empty;

  const double size = double(d.DataSize);
  const double w = AState.W;
  // At each edge either samples or columns are cut. With 1000 samples over 0..10, a view of 4..12
  // and W = 800, the left edge gives S0 = 400 and C0 = 0, the right edge S1 = 1000 and C1 = 600.
  if (AState.XL >= AState.X0) {
    AState.C0 = 0;
    AState.S0 = size * (AState.XL - AState.X0) / (AState.X1 - AState.X0);
  } else {
    AState.S0 = 0;
    AState.C0 = ClampColumn(ColumnOf(AState, AState.X0));
  }
  if (AState.X1 > AState.XR) {
    AState.C1 = w;
    AState.c1 = AState.W - 1;
    AState.S1 = size * (AState.XR - AState.X0) / (AState.X1 - AState.X0);
    if (std::isnan(AState.S1)) return TDrawGeometry::Empty;
    AState.i1 = std::min(TruncSaturated(AState.S1), d.DataSize - 1);
  } else {
    AState.S1 = size;
    AState.i1 = d.DataSize - 1;
    AState.C1 = ClampColumn(ColumnOf(AState, AState.X1));
    if (std::isnan(AState.C1)) return TDrawGeometry::Empty;
    AState.c1 = int64_t(AState.C1);
    // Data ending exactly on a column boundary covers nothing of the next column: C1 = 600 makes
    // 599 the last one, while 600.5 keeps 600.
    if (AState.X1 == AState.XR || AState.C1 == std::trunc(AState.C1) || AState.C1 > w) --AState.c1;
  }
  // NaN has to be gone before the conversions to integers below.
  if (std::isnan(AState.S0) || std::isnan(AState.C0)) return TDrawGeometry::Empty;
  AState.i0 = TruncSaturated(AState.S0);
  AState.c0 = int64_t(AState.C0);

  const double ns = AState.S1 - AState.S0;
  AState.Nc = AState.C1 - AState.C0;
  // spp is samples per column and pps columns per sample; kZeroSpan avoids a division by zero.
  AState.spp = ns / (AState.Nc != 0 ? AState.Nc : kZeroSpan);
  AState.pps = AState.Nc / (ns != 0 ? ns : kZeroSpan);

  double vb = d.MinVal, vt = d.MaxVal;
  if (AInput.HasValueScale) {
    const TDrawScale& s = AInput.Value;
    vb = (s.MaxVal - s.MinVal) * s.Bounds.rLow + s.MinVal;
    vt = (s.MaxVal - s.MinVal) * s.Bounds.rHigh + s.MinVal;
  }
  const double h = double(AInput.Height) - 1;
  // The top value vt falls on row 0 and vb on row h. With h = 100 and values -1..1, G and K are
  // both 50, so 0 lies on row 50. Equal vt and vb give no finite G and end as Empty.
  AState.G = h / (vt - vb);
  AState.K = h * vt / (vt - vb);
  if (!(std::isfinite(AState.G) && std::isfinite(AState.K))) return TDrawGeometry::Empty;

  // Dots and lines need a time graph with at least two samples.
  AState.Style = AInput.GraphType == gtTime && d.DataSize >= 2 ? AInput.DrawStyle : dsNoInterpolation;
  // Sample positions outside the data and column ranges without a column leave nothing to fill.
  const bool anySample = AState.i0 >= 0 && AState.i0 <= AState.i1;
  const bool anyColumn = AState.C1 >= AState.C0 && AState.c0 <= AState.c1 && AState.c1 >= 0 && AState.c0 < AState.W;
  if (!anySample || !anyColumn || !std::isfinite(AState.spp) || !std::isfinite(AState.pps)) return TDrawGeometry::Empty;
  AState.c0 = std::max<int64_t>(AState.c0, 0);
  AState.c1 = std::min<int64_t>(AState.c1, AState.W - 1);
  return TDrawGeometry::Data;
}
