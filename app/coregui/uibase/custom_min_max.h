#pragma once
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

  // Orders the pair and clips it when Clip is set; an unchanged or empty window is ignored.
  virtual void SetMinMax(double dMin, double dMax);

  // Reads "VISR" into the window, 0 and 1 when absent.
  virtual uint32_t LoadFromIFFStream(TIFFStream* aiff, PChunkItem AChunk, uint32_t dwOptions);
  // Writes "VISR" once the caller's parent chunk exists (bParentChunk False).
  virtual uint32_t SaveToIFFStream(TIFFStream* aiff, PChunkItem& AChunk, bool& bParentChunk, uint32_t dwOptions);

  TNotifyEvent OnStartChanged;
  TNotifyEvent OnChanged;
  TNotifyEvent OnChanged2;
  TNotifyEvent OnEndChanged;

 protected:
  virtual void Change();
  // Stores the window as it is, without clipping or change events (for drags that announce
  // their changes themselves).
  void SetBoundsDirect(double rLow, double rHigh) { FBounds = {rLow, rHigh}; }

 private:
  TBounds FBounds{0, 1};
  double FAbsMin = 0;
  double FAbsMax = 1;
  bool FClip = true;
};
