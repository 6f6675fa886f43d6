#include "graph/zoom_geometry.h"

#include <algorithm>
#include <cstdlib>

namespace {
constexpr int32_t kMinZoomPixels = 16;
}  // namespace

double ClampRel(double value) { return value < 0 ? 0 : value > 1 ? 1 : value; }

std::optional<TZoomInfo> ZoomInfoOfRect(TRect ARect, const TRect& ADrawRect) {
  NormalizeRect(ARect);
  if (RectsOverlap(ARect, ADrawRect)) IntersectRectInPlace(ARect, ADrawRect);
  // In 64 bits: the corners may lie anywhere.
  if (int64_t(ARect.Right) - ARect.Left + 1 < kMinZoomPixels || int64_t(ARect.Bottom) - ARect.Top + 1 < kMinZoomPixels)
    return std::nullopt;
  const double W = RectWidthIncl(ADrawRect), H = RectHeightIncl(ADrawRect);
  if (W <= 0 || H <= 0) return std::nullopt;
  const double L = ADrawRect.Left, B = ADrawRect.Bottom;
  return TZoomInfo{(ARect.Left - L) / W, (double(ARect.Right) - L + 1) / W, (B - ARect.Bottom) / H,
                   (B - ARect.Top + 1) / H};
}

TBounds ZoomBounds(const TBounds& range, double gainMin, double gainMax) {
  const double d = range.rHigh - range.rLow;
  return {range.rLow + gainMin * d, range.rLow + gainMax * d};
}

TBounds UnZoomBounds(const TBounds& range, double gainMin, double gainMax) {
  const double g = gainMax - gainMin;
  if (g == 0) return range;
  const double low = (range.rLow * gainMax - gainMin * range.rHigh) / g;
  return {low, low + (range.rHigh - range.rLow) / g};
}

std::optional<double> WheelVerticalStep(int32_t wheelDelta, int32_t plotHeight, const TBounds& range) {
  const int32_t divisor = plotHeight - 2;
  if (divisor <= 0) return std::nullopt;
  return double(wheelDelta / 15) / divisor * (range.rHigh - range.rLow);
}

TBounds WheelScrolledRange(const TBounds& range, double step, bool zoom) {
  return zoom ? TBounds{range.rLow + step, range.rHigh - step} : TBounds{range.rLow - step, range.rHigh - step};
}

TBounds WheelZoomedBounds(const TBounds& bounds, double p, int32_t wheelDelta) {
  const double d = bounds.rHigh - bounds.rLow;
  const double width = wheelDelta < 1 ? d / 0.8 : d / 1.25;
  const double low = bounds.rLow + p * d - p * width;
  return {low, low + width};
}

bool RightClickMenuStillDue(const TPoint& press, const TPoint& now) { return ManhattanDistance(press, now) <= 4; }

TBounds PannedBounds(const TBounds& origin, const TBounds& current, double pressPos, double nowPos, double absMin,
                     double absMax) {
  double shift = (pressPos - nowPos) * (current.rHigh - current.rLow);
  if (origin.rLow + shift < absMin)
    shift = absMin - origin.rLow;
  else if (origin.rHigh + shift > absMax)
    shift = absMax - origin.rHigh;
  return {origin.rLow + shift, origin.rHigh + shift};
}
