#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The diagram's measures in pixels of the current resolution: all but the text height are the
// 96-dpi values scaled.

#include <cstdint>

struct TSchemeMetrics {
  int32_t TextHeight = 0;
  int32_t SchemeMargin = 4, ShapeMargin = 5, ShapeCornerRadius = 5, ShapeRoundRecDiameter = 10;
  int32_t ShapeWidth = 120, ShapeImageSize = 24, ShapeImageVerticalMargin = 2, ShapeCaptionHeight = 0;
  int32_t ShapeTextVerticalMargin = 2, ShapeTextHorizontalMargin = 2, ShapeTextHorizontalRoundMargin = 5;
  int32_t ShapeRegionMargin = 6, SelectedLineWidth = 3, PinEmptyCaptionLength = 10, PinLength = 6;
  int32_t PinDashLength = 2, PinDashGapLength = 4, PinInOutCaptionMinMargin = 10, PinMaxCaptionLength = 100;
  int32_t PinMinCaptionLength = 50, MinLevelWidth = 132, SinkLevelWidth = 126, LaneWidth = 9, LaneCenter = 5;
  int32_t DragLaneOffset = 2, BusBarOverlapOffset = 2, ConnectionRadius = 3, LineHitMargin = 4;
  int32_t DragPinInVerticalMargin = 3, ObjectNumberRadius = 12, ObjectNumberOffset = 8, AutoScrollMargin = 30;
  int32_t ScrollStep = 5;

  // One pin row: the text and the gap below it.
  int32_t RowHeight() const { return ShapeTextVerticalMargin + TextHeight; }
};

// textHeight is the height of "Mg" in the scheme's font.
TSchemeMetrics ScaledSchemeMetrics(int32_t textHeight, int32_t pixelsPerInch);
