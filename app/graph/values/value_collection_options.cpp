// SPDX-License-Identifier: GPL-3.0-or-later
// The cursor positions and options of a value table: each setter ignores an unchanged value and
// recomputes what depends on it.

#include "graph/values/value_collection.h"

#include "objectmodel/routines/general_routines.h"

#include <algorithm>
#include <cmath>

// Holds the state a value table measures and shows by: cursor pairs, axis bounds, domain and
// options. A setter first returns if its value is unchanged, then stores the new one, updates what
// depends on it and calls the handlers last, so a handler reads finished results. Because the
// field is stored before the handlers run, a handler that sets the same value again stops at the
// first test instead of looping. The main cursor pair, the date display switch and the sources'
// common date share one path, MinMaxValChanged, which recomputes the whole table.
void TValueCollection::SetMinMaxVal(double rMin, double rMax) {
  double lo = std::min(rMin, rMax), hi = std::max(rMin, rMax);
  // A NaN takes part in no comparison: the pair then goes in swapped.
  if (std::isnan(rMin) || std::isnan(rMax)) lo = rMax, hi = rMin;
  // NaN differs from itself, so a plain comparison would take an unset cursor for a change and
  // recompute at each call.
  const auto same = [](double a, double b) { return a == b || (std::isnan(a) && std::isnan(b)); };
  if (same(lo, FMinVal) && same(hi, FMaxVal)) return;
  FMinVal = lo;
  FMaxVal = hi;
  MinMaxValChanged();
}

void TValueCollection::MinMaxValChanged() {
  RecomputeAll();
  if (OnMinMaxValChanged) OnMinMaxValChanged(this);
}

// The pair keeps the order given, without sorting, and changing it recomputes no cell: only the
// handler is told.
void TValueCollection::SetMinMaxPhaseVal(double rMin, double rMax) {
  const auto same = [](double a, double b) { return a == b || (std::isnan(a) && std::isnan(b)); };
  if (same(rMin, FMinPhaseVal) && same(rMax, FMaxPhaseVal)) return;
  FMinPhaseVal = rMin;
  FMaxPhaseVal = rMax;
  MinMaxPhaseValChanged();
}

void TValueCollection::MinMaxPhaseValChanged() {
  if (OnMinMaxPhaseValChanged) OnMinMaxPhaseValChanged(this);
}

void TValueCollection::SetMinMaxPhaseCursorsVal(double rMin, double rMax) {
  // A lone NaN ends up in the minimum: (3, NaN) fails the comparison and is swapped to (NaN, 3),
  // while (NaN, 3) stays as it is.
  if (!(std::isnan(rMin) || rMin < rMax)) std::swap(rMin, rMax);
  const auto same = [](double a, double b) { return a == b || (std::isnan(a) && std::isnan(b)); };
  if (same(rMin, FMinPhaseCursorVal) && same(rMax, FMaxPhaseCursorVal)) return;
  FMinPhaseCursorVal = rMin;
  FMaxPhaseCursorVal = rMax;
  MinMaxPhaseCursorsValChanged();
}

void TValueCollection::SetHorizontalCursorPositions(double dPos1, double dPos2) {
  if (dPos2 < dPos1) std::swap(dPos1, dPos2);
  if (!UpdateBoundsValues(FHorizontalCursorPositions, dPos1, dPos2)) return;
  // The table shows cursor level values only while a level measurement is selected, so without one
  // the new positions are just kept.
  if (FStdMeasurements & kLevelStdMeasurements) UpdateAllCursorLevelValues();
}

void TValueCollection::SetVisisbleAxisBounds(ISource* ASource, double dMin, double dMax,
                                             bool bOnlyWhenCurrentRangeValid) {
  const int32_t index = IndexOfSource(ASource);
  if (index < 0 || index >= FVisisbleAxisBounds.size()) return;
  TBounds& bounds = FVisisbleAxisBounds[index];
  // One NaN makes the stored pair invalid. The flag then keeps it that way; without the flag the
  // new bounds replace it, with no test for equality.
  if (std::isnan(bounds.rLow) || std::isnan(bounds.rHigh)) {
    if (bOnlyWhenCurrentRangeValid) return;
  } else if (dMin == bounds.rLow && dMax == bounds.rHigh) {
    return;
  }
  bounds = {dMin, dMax};
  UpdateCursorLevelValues(index);
}

void TValueCollection::SetUseSubRange(bool value) {
  if (value == FUseSubRange) return;
  FUseSubRange = value;
  RecomputeAll();
  if (OnUseSubRangeChanged) OnUseSubRangeChanged(this);
  if (OnUseSubRangeChanged2) OnUseSubRangeChanged2(this);
}

void TValueCollection::SetUseAxisBoundsRange(bool value) {
  if (value == FUseAxisBoundsRange) return;
  FUseAxisBoundsRange = value;
  UpdateAllCursorLevelValues();
  if (OnUseAxisBoundsRangeChanged) OnUseAxisBoundsRangeChanged(this);
  if (OnAllowedStdMeasurementsChanged) OnAllowedStdMeasurementsChanged(this);
}

void TValueCollection::SetCanEnableSubRange(bool value) {
  if (value == FCanEnableSubRange) return;
  FCanEnableSubRange = value;
  // The selection is adapted to the new limits before the handler hears of them.
  ApplyAllowedStdMeasurements();
  if (OnAllowedStdMeasurementsChanged) OnAllowedStdMeasurementsChanged(this);
}

void TValueCollection::SetCanEnableAxisBoundsRange(bool value) {
  if (value == FCanEnableAxisBoundsRange) return;
  FCanEnableAxisBoundsRange = value;
  ApplyAllowedStdMeasurements();
  if (OnAllowedStdMeasurementsChanged) OnAllowedStdMeasurementsChanged(this);
}

void TValueCollection::SetDomain(TDomain value) {
  // Values past the last domain, which a cast from a number can produce, leave the current one in
  // place.
  if (value > dmBin || value == FDomain) return;
  FDomain = value;
  ApplyAllowedStdMeasurements();
  DomainChanged();
}

void TValueCollection::DomainChanged() {
  if (OnDomainChanged) OnDomainChanged(this);
}

void TValueCollection::SetMinMaxValUncertainty(double value) {
  if (value == FMinMaxValUncertainty) return;
  FMinMaxValUncertainty = value;
  if (OnMinMaxValChanged) OnMinMaxValChanged(this);
}

// The unit shares the phase values' handler because the base information prints it next to them.
void TValueCollection::SetPhaseValUnit(const QString& value) {
  if (value == FPhaseValUnit) return;
  FPhaseValUnit = value;
  MinMaxPhaseValChanged();
}

void TValueCollection::SetShowDateTime(bool value) {
  if (value == FShowDateTime) return;
  FShowDateTime = value;
  MinMaxValChanged();
}

void TValueCollection::SetDBmRefResistance(double value) {
  // Written as a negation so that NaN is refused together with zero and negative resistances.
  if (!(value > 0) || value == FDBmRefResistance) return;
  FDBmRefResistance = value;
  RecomputeAll();
}

void TValueCollection::SetMeasurementDataRange(TMeasurementDataRange value) {
  if (value > mdrPreSamplesOnly || value == FMeasurementDataRange) return;
  FMeasurementDataRange = value;
  RecomputeAll();
}

void TValueCollection::SetInterpolate(bool value) {
  if (value == FInterpolate) return;
  FInterpolate = value;
  RecomputeAll();
}

void TValueCollection::SetAbsoluteMinMaxVal(bool value) {
  if (value == FAbsoluteMinMaxVal) return;
  FAbsoluteMinMaxVal = value;
  RecomputeAll();
}

void TValueCollection::SetAutoDigitCount(bool value) {
  if (value == FAutoDigitCount) return;
  FAutoDigitCount = value;
  // The digit mode changes how numbers read, not the numbers, so the cells are reported as changed
  // without a recomputation.
  for (int32_t row = 0; row < GetMeasurementCount(); ++row)
    for (int32_t s = 0; s < int32_t(FRows[size_t(row)].cells.size()); ++s) SourceValueChanged(row, s);
}

// Keeps a date only if all sources agree on it: 5, 5 and 7 give 0, and so does a table without
// sources. The base information takes 0 as no date and shows relative times.
void TValueCollection::UpdateDateTime() {
  double dateTime = 0;
  for (int32_t s = 0; s < GetSourceCount(); ++s) {
    const double d = GetSource(s)->GetDateTime();
    if (s == 0) {
      dateTime = d;
    } else if (d != dateTime) {
      dateTime = 0;
      break;
    }
  }
  if (dateTime == FDateTime) return;
  FDateTime = dateTime;
  MinMaxValChanged();
}
