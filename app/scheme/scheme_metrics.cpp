/*
 * Turns the default measures of TSchemeMetrics into pixels for a given resolution. The defaults
 * are scaled in place, then the measured text height is put in and the caption height is derived
 * from the results.
 */
#include "scheme/scheme_metrics.h"

#include "coregui/uibase/dpi_scaling.h"

#include <algorithm>

TSchemeMetrics ScaledSchemeMetrics(int32_t textHeight, int32_t pixelsPerInch) {
  TSchemeMetrics m;
  // The list is written out by hand, so a new measure in 96-dpi pixels has to be added here or it
  // keeps its unscaled value.
  for (int32_t* value : {&m.SchemeMargin,
                         &m.ShapeMargin,
                         &m.ShapeCornerRadius,
                         &m.ShapeRoundRecDiameter,
                         &m.ShapeWidth,
                         &m.ShapeImageSize,
                         &m.ShapeImageVerticalMargin,
                         &m.ShapeTextVerticalMargin,
                         &m.ShapeTextHorizontalMargin,
                         &m.ShapeTextHorizontalRoundMargin,
                         &m.ShapeRegionMargin,
                         &m.SelectedLineWidth,
                         &m.PinEmptyCaptionLength,
                         &m.PinLength,
                         &m.PinDashLength,
                         &m.PinDashGapLength,
                         &m.PinInOutCaptionMinMargin,
                         &m.PinMaxCaptionLength,
                         &m.PinMinCaptionLength,
                         &m.MinLevelWidth,
                         &m.SinkLevelWidth,
                         &m.LaneWidth,
                         &m.LaneCenter,
                         &m.DragLaneOffset,
                         &m.BusBarOverlapOffset,
                         &m.ConnectionRadius,
                         &m.LineHitMargin,
                         &m.DragPinInVerticalMargin,
                         &m.ObjectNumberRadius,
                         &m.ObjectNumberOffset,
                         &m.AutoScrollMargin,
                         &m.ScrollStep})
    *value = ScaleBetweenDpi(*value, 96, pixelsPerInch);
  // Already in pixels of the current resolution, so scaling it would apply the factor twice.
  m.TextHeight = textHeight;
  // Has to follow the scaling and the text height. At 96 dpi with a text height of 13 it is
  // max(13, 24) + 2 * 2 = 28.
  m.ShapeCaptionHeight = std::max(m.TextHeight, m.ShapeImageSize) + 2 * m.ShapeImageVerticalMargin;
  return m;
}
