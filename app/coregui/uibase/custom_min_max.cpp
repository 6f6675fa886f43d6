#include "coregui/uibase/custom_min_max.h"

#include <algorithm>
#include <cmath>

#include "core/iff/iff_stream.h"

TCustomMinMax::TCustomMinMax(QWidget* AOwner) : QWidget(AOwner) {}

void TCustomMinMax::SetMinMax(double dMin, double dMax) {
  if (dMin == dMax) return;
  if (dMin > dMax) std::swap(dMin, dMax);
  if (FClip) {
    dMin = std::clamp(dMin, FAbsMin, FAbsMax);
    dMax = std::clamp(dMax, FAbsMin, FAbsMax);
    if (dMin == dMax) return;
  }
  if (dMin == FBounds.rLow && dMax == FBounds.rHigh) return;
  FBounds = {dMin, dMax};
  Change();
}

void TCustomMinMax::Change() {
  if (OnChanged) OnChanged(this);
  if (OnChanged2) OnChanged2(this);
}

uint32_t TCustomMinMax::LoadFromIFFStream(TIFFStream* aiff, PChunkItem AChunk, uint32_t) {
  double window[2] = {0, 1};
  // A damaged window (not finite or not ordered) keeps the one the control has.
  if (!aiff->ReadChunkFrom(AChunk, "VISR", window, sizeof window)) window[0] = 0, window[1] = 1;
  if (std::isfinite(window[0]) && std::isfinite(window[1]) && window[0] < window[1])
    FBounds = {window[0], window[1]};
  return 0;
}

uint32_t TCustomMinMax::SaveToIFFStream(TIFFStream* aiff, PChunkItem& AChunk, bool& bParentChunk, uint32_t) {
  if (bParentChunk || !AChunk) return 0;
  const double window[2] = {FBounds.rLow, FBounds.rHigh};
  aiff->WriteChunkIn(AChunk, "VISR", window, sizeof window, true);
  return 0;
}
