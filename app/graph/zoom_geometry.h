#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The arithmetic of zooming, scrolling and panning a graph, on relative ranges (fractions 0..1 of
// an axis's full range) and plotting-area pixels, kept apart from the widgets so that it can be
// checked case by case.

#include "core/objects/shared_records.h"
#include "objectmodel/routines/rect_routines.h"

#include <optional>

// One step of the zoom stack: the zoom rectangle's edges as fractions of the plotting area at the
// time of the zoom, horizontally from the left, vertically upwards from the bottom.
struct TZoomInfo {
  double rMinHorGain = 0;
  double rMaxHorGain = 1;
  double rMinVerGain = 0;
  double rMaxVerGain = 1;
};

double ClampRel(double value);

// The zoom step of a rectangle in client coordinates over the plotting area (both edges of each
// counted): normalised, clipped to the area when they overlap; none below 16 pixels either way.
std::optional<TZoomInfo> ZoomInfoOfRect(TRect ARect, const TRect& ADrawRect);
// The part (gainMin..gainMax) of a range, and the range that part came from.
TBounds ZoomBounds(const TBounds& range, double gainMin, double gainMax);
TBounds UnZoomBounds(const TBounds& range, double gainMin, double gainMax);

// The vertical wheel step: (delta div 15) / (plot height - 2) of the range's width; none when the
// plot is too low to divide by.
std::optional<double> WheelVerticalStep(int32_t wheelDelta, int32_t plotHeight, const TBounds& range);
// A scroll moves both ends by the step; with Shift the range narrows by it on both sides.
TBounds WheelScrolledRange(const TBounds& range, double step, bool zoom);
// Zooms around the relative position p of the scale: out (by 1/0.8) for a delta below 1, else in
// (by 1/1.25); the value under p stays in place.
TBounds WheelZoomedBounds(const TBounds& bounds, double p, int32_t wheelDelta);
// A right-button press still opens the menu while the mouse moved at most 4 pixels (Manhattan).
bool RightClickMenuStillDue(const TPoint& press, const TPoint& now);
// The pan of a scale: the window shifted by the mouse's relative movement, kept within absMin..absMax.
TBounds PannedBounds(const TBounds& origin, const TBounds& current, double pressPos, double nowPos, double absMin,
                     double absMax);
