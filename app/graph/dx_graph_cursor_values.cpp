// SPDX-License-Identifier: GPL-3.0-or-later
// Cursor positions turned into values for the value window, the scroll bar and the base scale;
// snapping to sample steps; angles between the phase cursors or from an angle source.

#include "core/routines/raw_data_types.h"
#include "graph/base_scales.h"
#include "graph/coupled_scale.h"
#include "graph/cursor_window_xy.h"
#include "coregui/resources/small_controls.h"
#include "graph/dx_graph.h"
#include "signals/signal_interfaces.h"
#include "graph/min_max_scroll_bar.h"
#include "graph/phase_cursors_settings.h"
#include "graph/scale_container.h"
#include "graph/sink_line.h"
#include "graph/source_scale.h"
#include "signals/custom_source.h"

#include <cmath>
#include <limits>

namespace {

// Tells the value window that there is no value to show.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

template <typename T>
double SampleAt(const void* data, int64_t index) {
  return double(static_cast<const T*>(data)[index]);
}

// The value of sample index of a source's record, read in the record's own sample type.
double SourceValueAt(ISource* source, const void* data, int64_t index) {
  const uint32_t type = source->GetDataTypeSI();
  double code = 0;
  switch (type) {
    // Floating point samples already are values and are returned as they stand; only the integer
    // types go through the scaling below.
    case dtFloat64: return SampleAt<double>(data, index);
    case dtFloat32: return SampleAt<float>(data, index);
    case dtInt8: code = SampleAt<int8_t>(data, index); break;
    case dtInt16: code = SampleAt<int16_t>(data, index); break;
    case dtInt32: code = SampleAt<int32_t>(data, index); break;
    case dtUInt8: code = SampleAt<uint8_t>(data, index); break;
    case dtUInt16: code = SampleAt<uint16_t>(data, index); break;
    case dtUInt32: code = SampleAt<uint32_t>(data, index); break;
    // An unknown sample type gives 0 and no sample is read.
    default: return 0;
  }
  // Integer codes stand for MinVal + (c - B) / K * (MaxVal - MinVal).
  const int bits = DataTypeSize(type) * 8;
  // K is the number of steps between the lowest and highest code. For dtInt8 it is 255 and B is
  // -128, so code -128 gives MinVal and 127 gives MaxVal; with a range of -10 to 10, code 0 gives
  // about 0.04.
  const double K = std::ldexp(1.0, bits) - 1;
  const double B = (type & dtUnsignedMask) ? 0 : -std::ldexp(1.0, bits - 1);
  return source->GetMinVal() + (code - B) / K * (source->GetMaxVal() - source->GetMinVal());
}

}  // namespace

// Snaps only with a single, linear source scale as the base, outside XY mode and with cursors that
// are not absolute. In the other cases the position is just clamped.
double TDXGraph::SnapVCursorPos(double x) const {
  if (FSnapVCursors && FGraphType != gtXY && !FVCursorsAbsolute && FBottomScales->ScaleCount() == 1)
    if (const auto* scale = dynamic_cast<const TSourceScale*>(FBottomScales->Scales(0));
        scale && scale->AxisType() == atLinear) {
      const double n = scale->SampleStepCount();
      // With 4 steps, 0.3 becomes 1.2, rounds to 1 and gives 0.25. Without the check a scale with
      // no steps would divide by zero.
      if (n > 0) x = std::nearbyint(x * n) / n;
    }
  return ClampRel(x);
}

// The caller must have made sure that there is a base scale. A logarithmic axis is interpolated in
// logarithms: halfway from 1 to 100 is 10, where a linear axis gives 50.5.
double TDXGraph::BaseValueAt(double position) const {
  const TCustomScale* base = FBottomScales->Scales(0);
  const double a = base->MinVal(), b = base->MaxVal();
  if (base->AxisType() == atLog) {
    const double c = base->GetLnMinVal();
    return std::exp(c + position * (std::log(b) - c));
  }
  return a + position * (b - a);
}

// Without cursors to read, the result is the whole base scale, and without a scale it is 0 to 1.
// The values come back in rising order, whichever cursor stands left.
void TDXGraph::GetVCursorValues(double& rMin, double& rMax) const {
  const TCustomScale* base = FBottomScales->Scales(0);
  rMin = base ? base->MinVal() : 0;
  rMax = base ? base->MaxVal() : 1;
  if (!base || !FShowVCursors || !FVCursors[0] || !FVCursors[1]) return;
  rMin = BaseValueAt(FVCursors[0]->Position());
  rMax = BaseValueAt(FVCursors[1]->Position());
  if (rMin > rMax) std::swap(rMin, rMax);
}

void TDXGraph::GetPhaseCursorValues(double& rMin, double& rMax) const {
  const TCustomScale* base = FBottomScales->Scales(0);
  rMin = base ? base->MinVal() : 0;
  rMax = base ? base->MaxVal() : 1;
  if (!base || !FShowVCursors || !FPhaseCursors[0] || !FPhaseCursors[1]) return;
  rMin = BaseValueAt(FPhaseCursors[0]->Position());
  rMax = BaseValueAt(FPhaseCursors[1]->Position());
  if (rMin > rMax) std::swap(rMin, rMax);
}

// Passes one cursor's new position on to whatever shows it. The pointer is compared with the three
// pairs, so a cursor that belongs to none of them is only moved on the screen.
void TDXGraph::CursorPositionChanged(TCustomGraphCursor* ACursor) {
  MoveCursorOnScreen(ACursor);
  for (int i = 0; i < 2; ++i) {
    if (ACursor == FHCursors[size_t(i)].get()) {
      UpdateHCursorValues();
    } else if (ACursor == FVCursors[size_t(i)].get()) {
      UpdateVCursorValues();
      FScrollBar->SetCursorPosition(i, ACursor->Position());
    } else if (ACursor == FPhaseCursors[size_t(i)].get()) {
      UpdatePhaseCursorValues();
      if (TCustomScale* base = FBottomScales->Scales(0)) {
        base->SetPhaseCursorPosition(i, ACursor->Position());
        base->update();
      }
      // The angles at the vertical cursors depend on where the phase cursors stand. For a vertical
      // cursor the same update is made inside UpdateVCursorValues.
      UpdatePhaseValues();
      FScrollBar->SetPhaseCursorPosition(i, ACursor->Position());
    }
  }
}

void TDXGraph::UpdateHCursors() {
  if (!FShowHCursors) return;
  for (auto& cursor : FHCursors) MoveCursorOnScreen(cursor.get());
  UpdateHCursorValues();
}

// Puts the visible cursors back in place and renews their values; hidden pairs are skipped.
void TDXGraph::UpdateVAndPhaseCursors() {
  if (FShowVCursors) {
    for (auto& cursor : FVCursors) MoveCursorOnScreen(cursor.get());
    UpdateVCursorValues();
  }
  if (FShowPhaseCursors) {
    for (auto& cursor : FPhaseCursors) MoveCursorOnScreen(cursor.get());
    UpdatePhaseCursorValues();
  }
}

void TDXGraph::UpdateHCursorValues() {
  if (!FShowHCursors || !FHCursors[0] || !FHCursors[1]) return;
  const double lo = FVerticalRange.rLow, d = FVerticalRange.rHigh - lo;
  if (d == 0) return;
  // Rescales the positions to the vertical range: for a range from 0.2 to 0.6, a cursor at 0.4
  // gives 0.5. An empty range has returned above, before the division.
  const double p0 = (FHCursors[0]->Position() - lo) / d, p1 = (FHCursors[1]->Position() - lo) / d;
  if (FGraphType == gtXY) {
    if (TCursorWindowXY* window = CursorWindowXY()) window->SetHorizontalCursorPositions(p0, p1);
  } else if (FValueCollection) {
    FValueCollection->SetHorizontalCursorPositions(p0, p1);
  }
}

void TDXGraph::UpdateVCursorValues() {
  const TCustomScale* base = FBottomScales->Scales(0);
  // In XY mode the cursors belong to a window of their own and both axes are rescaled alike; the
  // base scale and the value window are not involved.
  if (FGraphType == gtXY) {
    TCursorWindowXY* window = CursorWindowXY();
    const double lo = FHorizontalRange.rLow, d = FHorizontalRange.rHigh - lo;
    if (window && FVCursors[0] && FVCursors[1] && d != 0)
      window->SetVerticalCursorPositions((FVCursors[0]->Position() - lo) / d, (FVCursors[1]->Position() - lo) / d);
    return;
  }
  if (!base || !FValueCollection) return;
  if (FShowVCursors) {
    const auto* time = dynamic_cast<const TSourceTimeScale*>(base);
    FValueCollection->SetAbsoluteMinMaxVal(time && time->AbsoluteVal());
    double rMin = 0, rMax = 0;
    GetVCursorValues(rMin, rMax);
    FValueCollection->SetMinMaxVal(rMin, rMax);
    UpdatePhaseValues();
  }
  // Also passed on while the cursors are hidden, since the uncertainty belongs to the scale and
  // not to them.
  FValueCollection->SetMinMaxValUncertainty(base->ScaleValueUncertainty());
}

void TDXGraph::UpdatePhaseCursorValues() {
  if (!FValueCollection) return;
  const TCustomScale* base = FBottomScales->Scales(0);
  if (FGraphType != gtTime || !base || !FShowPhaseCursors) {
    // Clears the values left from an earlier state when the phase cursors are hidden or the graph
    // is not in time mode.
    FValueCollection->SetMinMaxPhaseCursorsVal(kNaN, kNaN);
    return;
  }
  const auto* time = dynamic_cast<const TSourceTimeScale*>(base);
  FValueCollection->SetAbsoluteMinMaxVal(time && time->AbsoluteVal());
  double rMin = 0, rMax = 0;
  GetPhaseCursorValues(rMin, rMax);
  FValueCollection->SetMinMaxPhaseCursorsVal(rMin, rMax);
}

// The way back from the value window to the cursors, ignored in XY mode and while the cursors are
// hidden.
void TDXGraph::VCursorsFromValueWindow() {
  const TCustomScale* base = FBottomScales->Scales(0);
  if (FGraphType == gtXY || !base || !FValueCollection || !FShowVCursors) return;
  const double a = base->MinVal(), d = base->MaxVal() - a;
  // On a scale from 10 to 30, a value of 15 gives 0.25. Both positions are worked out before
  // either cursor moves, because UpdateVCursorValues writes the window's values anew from the
  // cursors.
  const double p0 = (FValueCollection->GetMinVal() - a) / d, p1 = (FValueCollection->GetMaxVal() - a) / d;
  // An empty range or a window without values leaves the cursors where they are.
  if (!std::isfinite(p0) || !std::isfinite(p1)) return;
  FVCursors[0]->SetPosition(ClampRel(p0));
  FVCursors[1]->SetPosition(ClampRel(p1));
}

void TDXGraph::UpdateValueWindowSources() {
  if (!FValueCollection) return;
  // Spans both sides, so a source is recognised even if its lines hang on a left and a right
  // scale. The pointers serve for comparison within this call only.
  std::vector<ISource*> met;
  for (TScaleContainer* side : {FLeftScales, FRightScales})
    for (int i = 0; i < side->ScaleCount(); ++i) {
      auto* scale = dynamic_cast<TCoupledScale*>(side->Scales(i));
      if (!scale) continue;
      const double top = scale->ValueAtPos(1), bottom = scale->ValueAtPos(0);
      for (int k = 0; k < scale->LineCount(); ++k) {
        const ComPtr<ISource> source = scale->GetLine(k)->GetSource(0);
        if (!source) continue;
        const bool again = std::find(met.begin(), met.end(), source.get()) != met.end();
        if (again) {
          // A source met again gets NaN in place of the axis range passed for it the first time.
          FValueCollection->SetVisisbleAxisBounds(source.get(), kNaN, kNaN, false);
        } else {
          met.push_back(source.get());
          FValueCollection->SetVisisbleAxisBounds(source.get(), bottom, top, false);
        }
      }
    }
}

// The base scale asks for angles only while phase cursors or an angle source can supply them;
// otherwise the callback is emptied. Unit and phase values are renewed even without a base scale.
void TDXGraph::UpdateAngleProvider() {
  if (TCustomScale* base = FBottomScales->Scales(0)) {
    if (FShowPhaseCursors || FAngleSource)
      base->SetOnGetAngleAt([this](double x) { return GetAngleAt(x); });
    else
      base->SetOnGetAngleAt({});
    UpdateAngleStepSize();
    base->update();
  }
  UpdateAngleUnit();
  UpdatePhaseValues();
}

// Positions that lay on the old steps may fall between the new ones, so both pairs are snapped
// again.
void TDXGraph::SampleStepCountChanged() {
  if (FSnapVCursors && !FVCursorsAbsolute)
    for (TCursorPair* pair : {&FVCursors, &FPhaseCursors})
      for (auto& cursor : *pair)
        if (cursor) cursor->SetPosition(SnapVCursorPos(cursor->Position()));
}

// Phase cursors take precedence over the angle source. The span between them is one period that
// repeats to both sides; without cursors or a usable source the angle is 0.
double TDXGraph::GetAngleAt(double x) const {
  if (FShowPhaseCursors && FPhaseCursors[0] && FPhaseCursors[1] && FPhaseCursorsSettings) {
    const double p0 = FPhaseCursors[0]->Position(), p1 = FPhaseCursors[1]->Position();
    const double v1 = FPhaseCursorsSettings->Value1(), v2 = FPhaseCursorsSettings->Value2();
    // The cursors' own places are answered first. At the upper cursor q would be 1, and the wrap
    // below would give the lower cursor's value instead.
    if (std::abs(x - p0) < 1e-9) return v1;
    if (std::abs(x - p1) < 1e-9) return v2;
    const bool ordered = p0 <= p1;
    const double lo = ordered ? p0 : p1, hi = ordered ? p1 : p0;
    // The values are swapped together with the positions, so each stays with its own cursor when
    // the two have crossed.
    const double vlo = ordered ? v1 : v2, vhi = ordered ? v2 : v1;
    const double d = hi - lo;
    if (d == 0) return v1;
    const double q = (x - lo) / d;
    // With cursors at 0.2 and 0.6 set to 0 and 360, x = 0.8 gives q = 1.5 and t = 0.2, which is
    // 180.
    double t = d * (q - std::trunc(q));
    // Left of the lower cursor trunc leaves a negative remainder: x = 0.1 gives t = -0.1, which
    // one period turns into 0.3, or 270.
    if (t < 0) t += d;
    return vlo + (vhi - vlo) / d * t;
  }
  auto* source = dynamic_cast<TCustomSource*>(FAngleSource.get());
  if (!source) return 0;
  const void* data = source->GetDataPointer();
  const int64_t n = source->GetDataSize();
  if (!data || n <= 0 || !std::isfinite(x)) return 0;
  // With 1000 samples, 0.25 reads sample 250, while 1 would read 1000 and is held at 999. Clamping
  // x first keeps the conversion to an integer in range.
  const int64_t index = std::clamp<int64_t>(int64_t(std::floor(std::clamp(x, 0.0, 1.0) * double(n))), 0, n - 1);
  return SourceValueAt(source, data, index);
}

void TDXGraph::UpdatePhaseValues() {
  if (!FValueCollection) return;
  if (FShowVCursors && FVCursors[0] && FVCursors[1] && (FAngleSource || FShowPhaseCursors)) {
    const double a = FVCursors[0]->Position(), b = FVCursors[1]->Position();
    // Ordered by position, as GetVCursorValues orders its values, so each angle belongs to the
    // value shown beside it.
    FValueCollection->SetMinMaxPhaseVal(GetAngleAt(std::min(a, b)), GetAngleAt(std::max(a, b)));
  } else {
    FValueCollection->SetMinMaxPhaseVal(kNaN, kNaN);
  }
}
