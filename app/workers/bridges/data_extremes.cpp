/*
 * Measures the extremes of a data set by making a worker of the fitting type, setting its section
 * option and running it once over the inputs.
 */
#include "workers/bridges/data_extremes.h"

#include "workers/measurements/min_max_workers.h"

namespace {

TKXDataList InputsOf(const TKXDataPtr& AData, const TKXDataPtr& ASections) {
  // Without sections the list has one entry, not a second null one.
  return ASections ? TKXDataList{AData, ASections} : TKXDataList{AData};
}

template <class TWorker>
TKXDataPtr Measure(const TKXDataPtr& AData, const TKXDataPtr& ASections, bool bIncludeIncompleteSections) {
  const ComPtr<TWorker> worker = NewData<TWorker>();
  worker->SetIncludeIncompleteSections(bIncludeIncompleteSections);
  return worker->Process(InputsOf(AData, ASections));
}

}  // namespace

TKXDataPtr DataMin(const TKXDataPtr& AData, const TKXDataPtr& ASections, bool bIncludeIncompleteSections) {
  return Measure<TWorkerMin>(AData, ASections, bIncludeIncompleteSections);
}

TKXDataPtr DataMax(const TKXDataPtr& AData, const TKXDataPtr& ASections, bool bIncludeIncompleteSections) {
  return Measure<TWorkerMax>(AData, ASections, bIncludeIncompleteSections);
}

TKXDataPtr DataTopTop(const TKXDataPtr& AData, const TKXDataPtr& ASections) {
  // Peak-to-peak offers no choice to the caller: incomplete sections are left out.
  return Measure<TWorkerTopTop>(AData, ASections, false);
}
