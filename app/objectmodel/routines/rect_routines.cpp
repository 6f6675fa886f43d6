#include "objectmodel/routines/rect_routines.h"

#include <algorithm>
#include <cstdlib>

bool PointInRect(const TPoint& point, const TRect& rect) { return PointInRectXY(point.X, point.Y, rect); }

bool PointInRectXY(int32_t x, int32_t y, const TRect& rect) {
  return rect.Left <= x && x <= rect.Right && rect.Top <= y && y <= rect.Bottom;
}

int32_t ManhattanDistance(const TPoint& p, const TPoint& q) { return std::abs(p.X - q.X) + std::abs(p.Y - q.Y); }

bool RectsOverlap(const TRect& a, const TRect& b) {
  return a.Left <= b.Right && b.Left <= a.Right && a.Top <= b.Bottom && b.Top <= a.Bottom;
}

bool RectContainsRect(const TRect& outer, const TRect& inner) {
  return inner.Left >= outer.Left && inner.Right <= outer.Right && inner.Top >= outer.Top &&
         inner.Bottom <= outer.Bottom;
}

void CenterRectIn(TRect& r, const TRect& bounds) {
  const int32_t left = bounds.Left + ((bounds.Right - bounds.Left) - (r.Right - r.Left)) / 2;
  const int32_t top = bounds.Top + ((bounds.Bottom - bounds.Top) - (r.Bottom - r.Top)) / 2;
  r = OffsetRectBy(r, TPoint{left - r.Left, top - r.Top});
}

bool IntersectRectInPlace(TRect& r, const TRect& clip) {
  if (!RectsOverlap(r, clip)) return false;
  r = TRect{std::max(r.Left, clip.Left), std::max(r.Top, clip.Top), std::min(r.Right, clip.Right),
            std::min(r.Bottom, clip.Bottom)};
  return true;
}

void NormalizeRect(TRect& r) {
  if (r.Left > r.Right) std::swap(r.Left, r.Right);
  if (r.Top > r.Bottom) std::swap(r.Top, r.Bottom);
}

namespace {
// The shift that brings [lo, hi] inside [boundLo, boundHi]; a longer span starts at boundLo.
int32_t ShiftInside(int32_t lo, int32_t hi, int32_t boundLo, int32_t boundHi) {
  int32_t shift = hi > boundHi ? boundHi - hi : 0;
  if (lo + shift < boundLo) shift = boundLo - lo;
  return shift;
}
}  // namespace

void MoveRectInside(TRect& r, const TRect& bounds) {
  r = OffsetRectBy(r, TPoint{ShiftInside(r.Left, r.Right, bounds.Left, bounds.Right),
                             ShiftInside(r.Top, r.Bottom, bounds.Top, bounds.Bottom)});
}

uint32_t RectPositionIn(const TRect& outer, const TRect& inner) {
  if (!RectContainsRect(outer, inner)) return kRectOutside;
  const TPoint o = RectCenter(outer), i = RectCenter(inner);
  return (i.X < o.X ? kRectLeft : kRectRight) | (i.Y < o.Y ? kRectAbove : kRectBelow);
}

TRect OffsetRectBy(const TRect& r, const TPoint& p) {
  return TRect{r.Left + p.X, r.Top + p.Y, r.Right + p.X, r.Bottom + p.Y};
}

TRect RectOfSize(const TPoint& size) { return TRect{0, 0, size.X, size.Y}; }

TRect RectAtOrigin(const TRect& r) { return TRect{0, 0, r.Right - r.Left, r.Bottom - r.Top}; }

int32_t RectWidthIncl(const TRect& r) { return r.Right - r.Left + 1; }

int32_t RectHeightIncl(const TRect& r) { return r.Bottom - r.Top + 1; }

TPoint RectCenter(const TRect& r) { return TPoint{(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2}; }

void EnsureRectInside(TRect& r, const TRect& desktop) {
  const TRect shrunk{desktop.Left + 5, desktop.Top + 5, desktop.Right - 5, desktop.Bottom - 5};
  if (!RectsOverlap(r, shrunk)) MoveRectInside(r, desktop);
}
