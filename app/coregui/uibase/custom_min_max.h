#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// A control holding a relative window (rLow, rHigh) inside AbsMin..AbsMax, with its change events
// and the "VISR" chunk that saves it.

#include <QWidget>
#include <functional>

#include "core/iff/chunk_item.h"
#include "core/objects/shared_records.h"

class TIFFStream;

class TCustomMinMax : public QWidget {
  Q_OBJECT

 public:
  using TNotifyEvent = std::function<void(TCustomMinMax* sender)>;

  explicit TCustomMinMax(QWidget* AOwner = nullptr);

  const TBounds& Bounds() const { return FBounds; }
  double AbsMin() const { return FAbsMin; }
  double AbsMax() const { return FAbsMax; }
  bool Clip() const { return FClip; }
  void SetClip(bool value) { FClip = value; }

  // Orders the pair and clips it when Clip is set (clipping may leave both ends equal); an
  // unchanged or empty window is ignored.
  virtual void SetMinMax(double dMin, double dMax);
  void SetMinMax(const TBounds& ABounds) { SetMinMax(ABounds.rLow, ABounds.rHigh); }
  void SetMin(double x) { SetMinMax(x, FBounds.rHigh); }
  void SetMax(double x) { SetMinMax(FBounds.rLow, x); }
  double Min() const { return FBounds.rLow; }
  double Max() const { return FBounds.rHigh; }

  // Reads "VISR" into the window through SetMinMax; 0 and 1 when it is absent, short or damaged.
  virtual uint32_t LoadFromIFFStream(TIFFStream* aiff, PChunkItem AChunk, uint32_t dwOptions);
  // Writes "VISR" (two little-endian doubles) unless the caller's skip flag bParentChunk is set.
  virtual uint32_t SaveToIFFStream(TIFFStream* aiff, PChunkItem& AChunk, bool& bParentChunk, uint32_t dwOptions);

  TNotifyEvent OnStartChanged;
  TNotifyEvent OnChanged;
  TNotifyEvent OnChanged2;
  TNotifyEvent OnEndChanged;

 protected:
  virtual void Change();
  void keyPressEvent(QKeyEvent* event) override;
  // The absolute range the window is clipped to; descendants set it.
  void SetAbsMinMax(double absMin, double absMax) {
    FAbsMin = absMin;
    FAbsMax = absMax;
  }
  // Stores the window as it is, without clipping or change events (for drags that announce
  // their changes themselves).
  void SetBoundsDirect(double rLow, double rHigh) { FBounds = {rLow, rHigh}; }

 private:
  TBounds FBounds{0, 1};
  double FAbsMin = 0;
  double FAbsMax = 1;
  bool FClip = true;
};
