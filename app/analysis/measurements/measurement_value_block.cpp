/*
 * Keeps one value and a flag that says whether it is there; SetValue and ClearValue report a
 * change of size only when the value appears or disappears.
 */
#include "analysis/measurements/measurement_value_block.h"

#include "objectmodel/values/unit_constants.h"
#include "signals/outputs.h"

bool TCustomMeasurementIO::SetOutputDataSize(TCustomOutput* output, int64_t size) {
  FHasData = size > 0;
  return size == 0 || size == 1;
}

void TCustomMeasurementIO::SetValue(double x) {
  TCustomBaseOutput* output = GetOutputObj(0);
  // Changes are held until FData is stored, so that a listener told of the new size does not read
  // the old value.
  output->HoldChanges(false);
  if (!FHasData) output->Changed(change::DataSize);
  FHasData = true;
  FData = x;
  output->Changed(change::NewData);
  output->ReleaseChanges();
}

void TCustomMeasurementIO::ClearValue() {
  if (!FHasData) return;
  FHasData = false;
  GetOutputObj(0)->Changed(change::NewData | change::DataSize);
}

QString TCustomMeasurementIO::GetUnitByIndex(int32_t i) {
  const ComPtr<ISource> source = i < GetSourceCount() ? GetSource(i) : nullptr;
  return source ? source->GetUnit() : UnitEmpty;
}
