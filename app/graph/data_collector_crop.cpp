/*
 * Walks the scales of a container in order, skips those that are not source scales, and asks each
 * source for its cropping interface. Both public functions run on this one walk and differ only in
 * whether their callback stops it.
 */
#include "graph/data_collector_crop.h"

#include "graph/scale_container.h"
#include "graph/source_scale.h"
#include "signals/signal_interfaces.h"

#include <functional>

namespace {

// Calls AVisit for every croppable source until it returns false.
void ForEachCropSource(TScaleContainer* AContainer, const std::function<bool(IDataCollectorCrop*)>& AVisit) {
  // A null container visits nothing, so the query answers false and cropping does nothing.
  if (!AContainer) return;
  for (int i = 0; i < AContainer->ScaleCount(); ++i) {
    const auto* scale = dynamic_cast<TSourceSinkScale*>(AContainer->Scales(i));
    if (!scale) continue;
    for (int j = 0; j < scale->SourceCount(); ++j)
      if (const ComPtr<IDataCollectorCrop> crop = QueryAs<IDataCollectorCrop>(scale->GetSource(j)))
        if (!AVisit(crop.get())) return;
  }
}

}  // namespace

bool HasDataCollectorCropSource(TScaleContainer* AContainer) {
  bool found = false;
  // The assignment yields true and its negation false, which ends the walk.
  ForEachCropSource(AContainer, [&](IDataCollectorCrop*) { return !(found = true); });
  return found;
}

void CropDataCollectors(TScaleContainer* AContainer, double AFrom, double ATo) {
  ForEachCropSource(AContainer, [&](IDataCollectorCrop* ACrop) {
    ACrop->Crop(AFrom, ATo);
    return true;
  });
}
