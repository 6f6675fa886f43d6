#include "coregui/uibase/custom_min_max.h"

#include <QKeyEvent>
#include <QtEndian>

#include <algorithm>
#include <cmath>

#include "core/iff/iff_stream.h"

namespace {
bool IsArrowKey(int key) {
  return key == Qt::Key_Left || key == Qt::Key_Right || key == Qt::Key_Up || key == Qt::Key_Down;
}
}  // namespace

TCustomMinMax::TCustomMinMax(QWidget* AOwner) : QWidget(AOwner) {
  // Opaque: descendants paint every pixel, so nothing is erased first.
  setAttribute(Qt::WA_OpaquePaintEvent);
  setFocusPolicy(Qt::StrongFocus);
}

void TCustomMinMax::SetMinMax(double dMin, double dMax) {
  if (dMin == FBounds.rLow && dMax == FBounds.rHigh) return;
  if (dMin == dMax) return;  // an empty window is refused
  if (dMin > dMax) std::swap(dMin, dMax);
  if (FClip) {
    // Both ends beyond the same side of the absolute range may clip to one value.
    dMin = std::clamp(dMin, FAbsMin, FAbsMax);
    dMax = std::clamp(dMax, FAbsMin, FAbsMax);
  }
  FBounds = {dMin, dMax};
  Change();
}

void TCustomMinMax::Change() {
  if (OnChanged) OnChanged(this);
  if (OnChanged2) OnChanged2(this);
}

uint32_t TCustomMinMax::LoadFromIFFStream(TIFFStream* aiff, PChunkItem AChunk, uint32_t) {
  unsigned char bytes[16];
  double window[2] = {0, 1};
  if (aiff->ReadChunkFrom(AChunk, "VISR", bytes, sizeof bytes)) {
    window[0] = qFromLittleEndian<double>(bytes);
    window[1] = qFromLittleEndian<double>(bytes + 8);
    // A damaged window loads as a missing one.
    if (!std::isfinite(window[0]) || !std::isfinite(window[1])) window[0] = 0, window[1] = 1;
  }
  SetMinMax(window[0], window[1]);
  return 0;
}

uint32_t TCustomMinMax::SaveToIFFStream(TIFFStream* aiff, PChunkItem& AChunk, bool& bParentChunk, uint32_t) {
  if (bParentChunk || !AChunk) return 0;
  unsigned char bytes[16];
  qToLittleEndian(FBounds.rLow, bytes);
  qToLittleEndian(FBounds.rHigh, bytes + 8);
  aiff->WriteChunkIn(AChunk, "VISR", bytes, sizeof bytes, true);
  return 0;
}

void TCustomMinMax::keyPressEvent(QKeyEvent* event) {
  // The arrow keys belong to the control: inside a dialog they must not move on to it. Shortcuts
  // of the window still come first.
  if (IsArrowKey(event->key())) return event->accept();
  QWidget::keyPressEvent(event);
}
