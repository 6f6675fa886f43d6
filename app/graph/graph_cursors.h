#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The measuring cursors of a graph: what the graph view needs to draw and hit them. They draw
// nothing themselves and announce changes, so the view can erase the old look and draw the new.

#include <QRegion>
#include <QString>
#include <functional>

#include "core/objects/shared_records.h"
#include "coregui/routines/colour_routines.h"

enum TCursorStyle : uint8_t { csInvisible, csShort, csLong };

class TCustomGraphCursor {
 public:
  using TNotify = std::function<void(TCustomGraphCursor* sender)>;

  virtual ~TCustomGraphCursor() = default;

  TCursorStyle Style() const { return FStyle; }
  void SetStyle(TCursorStyle value) { ChangeLook(FStyle, value); }
  Qt::PenStyle PenStyle() const { return FPenStyle; }
  void SetPenStyle(Qt::PenStyle value) { ChangeLook(FPenStyle, value); }
  const QString& Caption() const { return FCaption; }
  void SetCaption(const QString& value) { ChangeLook(FCaption, value); }
  double Position() const { return FPosition; }
  // Vertical and phase cursors: a fraction of the base scale's full range; horizontal cursors:
  // a value of the value axis. Any difference (NaN included) announces the change.
  virtual void SetPosition(double value);
  // The area that answers mouse hits, set by the drawer.
  const QRegion& HitRegion() const { return FHitRegion; }
  void SetHitRegion(const QRegion& value) { FHitRegion = value; }

  TObjectOrientation Orientation = ooHorizontal;
  TColor Color = RGBColor(255, 255, 255);
  // The pixel of the cursor line at the last drawing; negative when not on screen.
  int32_t nScreenPos = -1;

  TNotify OnPositionChanged;
  TNotify OnStyleChanging;
  TNotify OnStyleChanged;

 private:
  template <typename T>
  void ChangeLook(T& field, const T& value) {
    if (field == value) return;
    if (OnStyleChanging) OnStyleChanging(this);
    field = value;
    if (OnStyleChanged) OnStyleChanged(this);
  }

  TCursorStyle FStyle = csInvisible;
  Qt::PenStyle FPenStyle = Qt::SolidLine;
  double FPosition = 0;
  QString FCaption;
  QRegion FHitRegion;
};

// A vertical cursor: its position stays within the base scale's full range.
class TGraphCursor : public TCustomGraphCursor {
 public:
  void SetPosition(double value) override;
};

class TGraphHorizontalCursor : public TCustomGraphCursor {};

class QWidget;
