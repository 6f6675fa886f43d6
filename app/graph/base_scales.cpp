/*
 * Keeps the value range and sample step count of the time, frequency and bin scales in line with
 * their sources. At the end of an update, the collected change flags decide whether UpdateRange
 * runs, and the base class finishes afterwards, with the new range in place. UpdateRange merges
 * the source spans, unless the range is fixed; then it recounts the steps over the existing range.
 */
#include "graph/base_scales.h"

#include "graph/trace_feeds.h"

#include <algorithm>
#include <cmath>

#include "objectmodel/values/unit_constants.h"
#include "objectmodel/values/units.h"
#include "signals/signal.h"
#include "signals/signal_interfaces.h"

bool IgnoreRefBaseRange = false;

namespace {

constexpr uint32_t kTimeSpanChanges =
    change::SampleFrequency | change::DataSize | change::PreSamples | change::StartValue;
constexpr uint32_t kFrequencySpanChanges = change::DataSize | change::BinsPerHertz | change::StartValue;

// step is a rate, samples per second or bins per hertz, so (hi - lo) * step is a number of steps.
struct TSpan {
  bool found = false;
  double lo = 0, hi = 0, step = 0;
};

// Returns the union of the source spans with the highest rate among them; found stays false when
// no source has both data and a nonzero rate.
TSpan CollectSpan(const QList<ComPtr<ISource>>& sources, bool frequency) {
  auto pass = [&](bool skipReferences) {
    TSpan span;
    for (const ComPtr<ISource>& source : sources) {
      if (skipReferences && IsMemHoldSource(source.get())) continue;
      double lo, hi, step;
      if (frequency) {
        step = source->GetBinsPerHz();
        if (source->GetDataSize() == 0 || step == 0) continue;
        lo = source->GetStartVal();
        hi = lo + double(source->GetDataSize()) / step;
      } else {
        step = source->GetSampleFrequency();
        if (source->GetDataSize() <= 0 || step == 0) continue;
        // Samples before the trigger extend the span to the left of the start value: start 0, rate
        // 1000, 200 pre and 800 post samples give -0.2 to 0.8.
        lo = source->GetStartVal() - double(source->GetPreSamples()) / step;
        hi = source->GetStartVal() + double(source->GetPostSamples()) / step;
      }
      // The first usable source replaces the initial zeros, which would otherwise pull a span such
      // as 5 to 8 down to 0.
      if (!span.found) {
        span = {true, lo, hi, step};
      } else {
        span.lo = std::min(span.lo, lo);
        span.hi = std::max(span.hi, hi);
        span.step = std::max(span.step, step);
      }
    }
    return span;
  };
  // If leaving out the references yields no span, the second pass takes all sources.
  if (IgnoreRefBaseRange)
    if (TSpan span = pass(true); span.found) return span;
  return pass(false);
}

double LargestSampleFrequency(const QList<ComPtr<ISource>>& sources) {
  double f = 0;
  for (const ComPtr<ISource>& source : sources) f = std::max(f, source->GetSampleFrequency());
  return f;
}

}  // namespace

// --- time ----------------------------------------------------------------------------------

TSourceTimeScale::TSourceTimeScale(QWidget* AOwner) : TSourceScale(dmTime, AOwner) {
  SetUnit_(UnitSecond);
  SetTextFormat(tfTime);
  SetSigFigures(6);
}

void TSourceTimeScale::DoEndUpdate() {
  if (CollectedChanges() & kTimeSpanChanges) UpdateRange();
  TSourceScale::DoEndUpdate();
}

void TSourceTimeScale::UpdateRange() {
  const double old = FSampleStepCount;
  if (RangeFixed()) {
    SetSampleStepCount((MaxVal() - MinVal()) * LargestSampleFrequency(FSources), old);
    return;
  }
  // Without a usable source the step count drops to 0 but the last range stays.
  const TSpan span = CollectSpan(FSources, false);
  if (!span.found) {
    FSampleStepCount = 0;
    return;
  }
  // A refusal holds back the window and the range alike; the step count stays that of the range kept.
  if (!AutoChangingAllowed()) return;
  const TBounds b = Bounds();
  const double w0 = MaxVal() - MinVal(), w1 = span.hi - span.lo;
  // Bounds are relative to the range, so keeping the width in seconds means rescaling them by old
  // over new length. This has to happen before SetMinMaxVal replaces the old range. With limits 0
  // and 1, a window of 0.2 to 0.4 on 10 s becomes 0.1 to 0.2 on 20 s, 2 s wide both times. A
  // window showing everything is left alone and keeps showing everything.
  if (VisibleRangeFixed && w0 != w1 && (b.rHigh != AbsMax() || b.rLow != AbsMin())) {
    const double r = w1 != 0 && std::isfinite(w0 / w1) ? w0 / w1 : 1;
    // The cap keeps the window short of the full extent, so it cannot touch both limits.
    const double width = std::min(r * (b.rHigh - b.rLow), (AbsMax() - AbsMin()) * 0.9999);
    // A window at the upper limit stays there and follows the end of the data; any other keeps its
    // distance from the start.
    const double high = b.rHigh == AbsMax() ? b.rHigh : std::min(r * b.rLow + width, AbsMax());
    SetMinMax(high - width, high);
  }
  SetSampleStepCount((span.hi - span.lo) * span.step, old);
  SetMinMaxVal(span.lo, span.hi);
}

// --- frequency -----------------------------------------------------------------------------

TSourceFreqScale::TSourceFreqScale(QWidget* AOwner) : TSourceScale(dmFrequency, AOwner) {
  SetUnit_(UnitHertz);
  SetTextFormat(tfScaled);
  SetSigFigures(6);
}

void TSourceFreqScale::DoEndUpdate() {
  if (CollectedChanges() & kFrequencySpanChanges) UpdateRange();
  TSourceScale::DoEndUpdate();
}

// The lower end of the range depends on the axis type, so it is worked out again before the base
// class reacts.
void TSourceFreqScale::AxisTypeChanged() {
  UpdateRange();
  TSourceScale::AxisTypeChanged();
}

// A range starting at 0 or below has no logarithm; the width of one bin stands in, or 0 while that
// is unknown.
double TSourceFreqScale::GetLnMinVal() const {
  if (MinVal() > 0) return std::log(MinVal());
  return FMinFreq > 0 ? std::log(FMinFreq) : 0;
}

void TSourceFreqScale::UpdateRange() {
  const double old = FSampleStepCount;
  if (RangeFixed()) {
    double b = 0;
    for (const ComPtr<ISource>& source : FSources) b = std::max(b, source->GetBinsPerHz());
    // Avoids dividing by zero when no source reports a bin density.
    if (b == 0) b = 1;
    FMinFreq = 1 / b;
    SetSampleStepCount((MaxVal() - MinVal()) * b, old);
    return;
  }
  TSpan span = CollectSpan(FSources, true);
  if (!span.found) {
    FSampleStepCount = 0;
    return;
  }
  FMinFreq = 1 / span.step;
  // A logarithmic axis cannot start at 0, so it starts one bin higher. The steps are counted after
  // this: 0 to 100 Hz at 4 bins per hertz gives 399 instead of 400.
  if (span.lo == 0 && AxisType() == atLog) span.lo = FMinFreq;
  SetSampleStepCount((span.hi - span.lo) * span.step, old);
  SetMinMaxVal(span.lo, span.hi);
}

// --- bins ----------------------------------------------------------------------------------

TSourceBinScale::TSourceBinScale(QWidget* AOwner) : TSourceScale(dmBin, AOwner) {
  SetUnit_(QStringLiteral("?"));
  SetTextFormat(tfScaled);
  SetSigFigures(6);
}

void TSourceBinScale::DoEndUpdate() {
  if (CollectedChanges() & kTimeSpanChanges) UpdateRange();
  TSourceScale::DoEndUpdate();
}

void TSourceBinScale::UpdateRange() {
  // The unit is settled ahead of the early returns, so it follows the sources even when the range
  // is fixed. No sources give the empty unit, differing ones "?".
  QString unit = UnitEmpty;
  for (int i = 0; i < FSources.size(); ++i) {
    const QString own = FSources[i]->GetDomainUnit();
    if (i == 0)
      unit = own;
    else if (UnitsDiffer(own, unit)) {
      unit = QStringLiteral("?");
      break;
    }
  }
  SetUnit_(unit);

  const double old = FSampleStepCount;
  if (RangeFixed()) {
    SetSampleStepCount((MaxVal() - MinVal()) * LargestSampleFrequency(FSources), old);
    return;
  }
  const TSpan span = CollectSpan(FSources, false);
  if (!span.found) {
    FSampleStepCount = 0;
    return;
  }
  if (!AutoChangingAllowed()) return;
  SetSampleStepCount((span.hi - span.lo) * span.step, old);
  SetMinMaxVal(span.lo, span.hi);
}
