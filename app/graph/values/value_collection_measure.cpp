// SPDX-License-Identifier: GPL-3.0-or-later
// Computing a source's column: the sample range, the partial results its shown measurements
// need, and the values, ranges and units that go into the cells.

#include "graph/values/measurement_units.h"
#include "graph/values/value_collection.h"

#include "core/routines/raw_data_types.h"
#include "data/data_flags.h"
#include "data/kx_data.h"
#include "objectmodel/values/unit_constants.h"
#include "signals/custom_source.h"
#include "signals/signal_list_routines.h"
#include "workers/bridges/source2.h"

#include <algorithm>
#include <cmath>

namespace {

// The data set of a source whose samples are enumerated elements (Boolean samples, states),
// which the table shows as element texts; none for any other source.
TKXDataPtr EnumeratedData(ISource* source) {
  // Each step of the chain may yield null, and then the result is null too. The data set is
  // returned rather than its array because the caller also reads its flags.
  const auto source2 = QueryAs<ISource2>(source);
  const TKXDataPtr data = source2 ? source2->GetData() : nullptr;
  const ComPtr<IArrayNew> array = data ? data->GetArray() : nullptr;
  const TKxElementTypeInfo* type = array ? array->GetElementTypeInfo() : nullptr;
  return type && type->enumeration ? data : nullptr;
}

// Buffered samples of a data collector, else the record; never more than the buffer holds.
int64_t SampleCount(ISource* source) {
  // A negative size becomes 0 first, since std::clamp needs its upper limit to be no less than the
  // lower. With a size of 1000, a collector reporting 1200 samples gives 1000 and one reporting
  // 300 gives 300.
  const int64_t size = std::max<int64_t>(source->GetDataSize(), 0);
  const auto collector = QueryAs<IDataCollector>(source);
  return collector ? std::clamp<int64_t>(collector->GetSamplesInBuffer(), 0, size) : size;
}

}  // namespace

TMeasuredSourceFacts TValueCollection::SourceFacts(ISource* source) {
  TMeasuredSourceFacts facts;
  facts.unit = source->GetUnit();
  facts.logarithmic = IsLogarithmicSource(source);
  facts.sampleFrequency = source->GetSampleFrequency();
  facts.minVal = source->GetMinVal();
  facts.maxVal = source->GetMaxVal();
  facts.dataSize = source->GetDataSize();
  return facts;
}

// Works in a fixed order: collect the partial results the enabled rows need, compute them in one
// pass over the samples, then fill values, ranges and units, and announce the column once at the
// end.
void TValueCollection::MeasureSource(ISource* source, uint32_t changes) {
  // Returns when no flag other than General and Resolution is set, which includes no flag at all.
  if (!(changes & ~(change::General | change::Resolution))) return;
  const int32_t index = IndexOfSource(source);
  if (index < 0 || !GetSourceEnabled(index) || GetMeasurementCount() == 0) return;
  // Enumerated samples take their own path, which writes elements or texts and leaves ranges and
  // units alone.
  if (EnumeratedData(source)) {
    MeasureEnumeratedSource(source, index);
    return SourceColumnChanged(index);
  }

  // The mask joins the prerequisites of the enabled rows, so partial results needed only by
  // disabled rows are not requested.
  uint64_t mask = 0;
  for (int32_t row = 0; row < GetMeasurementCount(); ++row)
    if (const int32_t m = StdNum(row); m >= 0 && GetMeasurementEnabled(row, index))
      mask |= StdMeasurementPrerequisites[m];

  // Stays as constructed when there are no readable samples or no matching range. The cells are
  // still written from it below, so they don't keep results of earlier data.
  TMeasurementPartials partials;
  auto* custom = dynamic_cast<TCustomSource*>(source);
  const int64_t n = SampleCount(source);
  // The buffer is read in place as doubles, so both the data type and the class that exposes the
  // pointer must match.
  const auto* samples =
      source->GetDataTypeSI() == dtFloat64 && custom ? static_cast<const double*>(custom->GetDataPointer()) : nullptr;
  if (samples && n > 0) {
    TSampleRangeRequest request;
    request.n = n;
    request.preSamples = source->GetPreSamples();
    request.sourceDomain = source->GetDomain();
    request.tableDomain = FDomain;
    request.dataRange = FMeasurementDataRange;
    request.useSubRange = FUseSubRange;
    request.minVal = FMinVal;
    request.maxVal = FMaxVal;
    request.startVal = source->GetStartVal();
    request.sampleFrequency = source->GetSampleFrequency();
    request.binsPerHz = source->GetBinsPerHz();
    if (const auto range = FindSampleRange(request)) {
      TMeasurementContext context;
      context.mask = mask;
      context.sampleFrequency = request.sampleFrequency;
      context.startVal = request.startVal;
      context.binsPerHz = request.binsPerHz;
      context.decibel = IsLogarithmicSource(source);
      context.voltUnit = UnitsEqual(source->GetUnit(), UnitVolt);
      context.dbmRefResistance = FDBmRefResistance;
      context.interpolate = FInterpolate;
      context.tableDomain = FDomain;
      ComputeStatistics(samples, n, *range, context, FMinVal, FMaxVal, partials);
    }
  }

  for (int32_t row = 0; row < GetMeasurementCount(); ++row) {
    const int32_t m = StdNum(row);
    // The cursor levels depend on the axis and the horizontal cursors, not on samples;
    // UpdateCursorLevelValue writes them, and this loop must not overwrite them.
    if (m < 0 || m == smTop || m == smBottom || m == smTopMinBottom) continue;
    SetStdValue(TStdMeasurement(m), index,
                StdMeasurementValue(TStdMeasurement(m), partials, FUseSubRange, FMinVal, FMaxVal));
  }
  const TMeasuredSourceFacts facts = SourceFacts(source);
  for (int32_t row = 0; row < GetMeasurementCount(); ++row) {
    const int32_t m = StdNum(row);
    if (m >= 0) SetBoundsInArray(row, index, GetMeasurementBounds(TStdMeasurement(m), facts, FDBmRefResistance));
    // Unit texts are renewed only when the Unit flag is set, while ranges are renewed on every
    // pass. Rows that are no standard measurement get a unit here too, with m at -1.
    if (changes & change::Unit) SetUnitInArray(row, index, UnitToUIString(GetMeasurementUnit(m, facts)));
  }
  // Comes last so that whoever reacts finds the values, ranges and units already in place.
  SourceColumnChanged(index);
}

// The source must have passed the EnumeratedData test, as MeasureSource ensures; the data set is
// used here without a null check.
void TValueCollection::MeasureEnumeratedSource(ISource* source, int32_t index) {
  const TKXDataPtr data = EnumeratedData(source);
  const ComPtr<IArrayNew> array = data->GetArray();
  for (int32_t row = 0; row < GetMeasurementCount(); ++row) {
    const int32_t m = StdNum(row);
    if (m < 0 || !GetMeasurementEnabled(row, index)) continue;
    // Only these three pick a single sample; the other measurements get no value for enumerated
    // elements.
    if (m != smLeft && m != smRight && m != smMomentary) {
      SetStdValue(TStdMeasurement(m), index, kNoValue);
      continue;
    }
    if (array->GetLength() >= 1) {
      // Positions run from GetLow to GetHigh, not necessarily from 0. With bounds 5 and 9, the
      // left value is element 5, and both the right and the momentary value are element 9.
      const int64_t at = m == smLeft ? array->GetLow() : array->GetHigh();
      SetSourceValue(row, index, array->Slice(at, 1));
    } else if (FlagsToPartKind(data->GetFlags()) <= dbtStreamStart || GetValueIsNumeric(row, index)) {
      // An empty stream part keeps what the previous part showed.
      SetSourceValue(row, index, QString());
    }
  }
}

// Cursor positions are fractions of the visible axis span. With an axis from -10 to 10 and cursors
// at 0.25 and 0.75, the bottom is -5, the top is 5 and the difference is 10.
void TValueCollection::UpdateCursorLevelValue(int32_t source, TStdMeasurement m) {
  // The axis bounds list may be shorter than the source list; such a source keeps its cells as
  // they are.
  if (source < 0 || source >= FVisisbleAxisBounds.size()) return;
  const TBounds axis = FVisisbleAxisBounds[source];
  const TBounds cursors = FHorizontalCursorPositions;
  // Remains "no value" if the axis range is switched off or either axis bound is NaN, and is still
  // written, which removes an earlier level.
  double value = kNoValue;
  if (FUseAxisBoundsRange && !std::isnan(axis.rLow) && !std::isnan(axis.rHigh)) {
    const double span = axis.rHigh - axis.rLow;
    if (m == smTop) value = axis.rLow + cursors.rHigh * span;
    if (m == smBottom) value = axis.rLow + cursors.rLow * span;
    if (m == smTopMinBottom) value = (cursors.rHigh - cursors.rLow) * span;
  }
  SetStdValue(m, source, value);
}

void TValueCollection::UpdateCursorLevelValues(int32_t source) {
  // A negative index marks a measurement without a row, which is skipped.
  for (const TStdMeasurement m : {smTop, smBottom, smTopMinBottom})
    if (FStdMeasurementIndex[m] >= 0) UpdateCursorLevelValue(source, m);
}

void TValueCollection::UpdateAllCursorLevelValues() {
  for (int32_t s = 0; s < GetSourceCount(); ++s) UpdateCursorLevelValues(s);
}
