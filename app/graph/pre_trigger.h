#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The triangle on the range scroll bar that shows where the trigger moment lies in the record
// (the instrument trigger's PreSamples) and sets it when dragged along the track. It follows the
// setting and removes itself when the instrument goes or can no longer set the value.

#include "core/objects/interfaces.h"
#include "objectmodel/routines/rect_routines.h"

#include <functional>

class IInstrument;
class IInstrumentTriggerSettings;
class QPainter;
class TInstrumentRef;
class TMinMaxScrollBar;

class TPreTrigger {
 public:
  // Writes to the settings during a drag come at most this often.
  static constexpr double kDragUpdateInterval = 0.2;

  TPreTrigger(TMinMaxScrollBar* AParent, IInstrument* AInstrument);
  virtual ~TPreTrigger();
  TPreTrigger(const TPreTrigger&) = delete;
  TPreTrigger& operator=(const TPreTrigger&) = delete;

  // The settings' change handler: frees the marker when pre-samples can no longer be set (the
  // marker is gone on return True with that reason), follows a changed value.
  virtual bool InstrumentTriggerChanged(IInterface* Sender, uint64_t AType);

  bool Dragging() const { return FDragging; }
  TPoint PressOffset() const { return FPressOffset; }
  int Pos() const { return FPos; }
  void SetPos(int value);
  int Top() const { return FTop; }
  void SetTop(int value);
  int Height() const { return FHeight; }
  void SetHeight(int value);
  TRect BoundsRect() const { return TRect{FPos - FHalfWidth, FTop, FPos + FHalfWidth, FTop + FHeight}; }
  bool HighLighted() const { return FHighLighted; }
  void SetHighLighted(bool value);
  ComPtr<IInstrument> Instrument() const;

  void StartDrag(const TPoint& APoint);
  void StopDrag();
  int PosFromSettings() const;
  double PreSamplesFraction() const;
  void ApplyPos();
  void Draw(QPainter& ACanvas) const;

  // Seconds of a monotonic clock; tests put their own.
  std::function<double()> Clock;

 private:
  ComPtr<IInstrumentTriggerSettings> NextSettings() const;
  void InstrumentHiding();
  static void ChangeHandler(void* data, IInterface* sender, uint64_t mask);

  TInstrumentRef* FInstrumentRef;
  bool FDragging = false;
  double FDragLastUpdate = 0;
  TPoint FPressOffset;
  TMinMaxScrollBar* FParent;
  int FTop = 0;
  int FPos = 0;
  int FHalfWidth = 0;
  int FHeight = 0;
  bool FHighLighted = false;
};
