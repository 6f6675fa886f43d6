#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// Rectangle and point arithmetic on the platform's inclusive rectangles (Left, Top, Right,
// Bottom); "inside" includes the edges. Halves round toward zero.

#include <cstdint>

struct TPoint {
  int32_t X = 0, Y = 0;
  friend bool operator==(const TPoint&, const TPoint&) = default;
};

struct TRect {
  int32_t Left = 0, Top = 0, Right = 0, Bottom = 0;
  friend bool operator==(const TRect&, const TRect&) = default;
};

// Flags of RectPositionIn.
inline constexpr uint32_t kRectOutside = 1;
inline constexpr uint32_t kRectAbove = 2;
inline constexpr uint32_t kRectBelow = 4;
inline constexpr uint32_t kRectLeft = 8;
inline constexpr uint32_t kRectRight = 16;

// Interface of this area; no caller in the program yet.
bool PointInRect(const TPoint& point, const TRect& rect);
bool PointInRectXY(int32_t x, int32_t y, const TRect& rect);
int32_t ManhattanDistance(const TPoint& p, const TPoint& q);
bool RectsOverlap(const TRect& a, const TRect& b);
bool RectContainsRect(const TRect& outer, const TRect& inner);
// Interface of this area; no caller in the program yet.
void CenterRectIn(TRect& r, const TRect& bounds);
bool IntersectRectInPlace(TRect& r, const TRect& clip);
void NormalizeRect(TRect& r);
// Moves r, size kept, so that it lies inside bounds; a larger r ends on the left or top edge.
void MoveRectInside(TRect& r, const TRect& bounds);
// Interface of this area; no caller in the program yet.
uint32_t RectPositionIn(const TRect& outer, const TRect& inner);
TRect OffsetRectBy(const TRect& r, const TPoint& p);
// Interface of this area; no caller in the program yet.
TRect RectOfSize(const TPoint& size);
// Interface of this area; no caller in the program yet.
TRect RectAtOrigin(const TRect& r);
int32_t RectWidthIncl(const TRect& r);
int32_t RectHeightIncl(const TRect& r);
TPoint RectCenter(const TRect& r);
// Leaves r alone when it overlaps desktop shrunk by 5 pixels on every side, else moves it inside.
void EnsureRectInside(TRect& r, const TRect& desktop);
