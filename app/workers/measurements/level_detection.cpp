/*
 * Derives a trigger level and hysteresis from the data by running one mean worker twice: the plain
 * mean of the first run becomes the level whose crossings bound the second, and that second mean
 * is returned.
 */
#include "core/objects/numeric_helpers.h"
#include "data/nested_crop.h"
#include "workers/bridges/value_range.h"
#include "workers/measurements/data_trigger_worker.h"
#include "workers/measurements/mean_worker.h"

bool DetectLevels(const TKXDataPtr& AData, double& ALevel, double& AHysteresis, double AFraction) {
  ALevel = 0;
  AHysteresis = 1;
  TBounds full, values;
  GetDataRanges(AData, full, values, kLevelsPercentiles, 50);
  if (!IsValidBounds(full) || !IsValidBounds(values)) return false;
  AHysteresis = RoundRangeFraction(full, values, AFraction, 3);
  // The plain mean first, then the mean between the first and last rising crossing of it.
  const ComPtr<TWorkerMean> mean = NewData<TWorkerMean>();
  const TKXDataPtr plain = mean->Process(TKXDataList{AData});
  // Drops what the first run left behind, so that the second takes the same data as new input.
  mean->InvalidateCache();
  mean->SetLevel(GetValueAtBaseIndex(plain, 0, nullptr, 0));
  mean->SetHysteresis(AHysteresis);
  mean->SetSingleInputMode(cwdtsimTrimmed);
  ALevel = GetValueAtBaseIndex(mean->Process(TKXDataList{AData}), 0, nullptr, 0);
  return true;
}
