#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The arithmetic of dragging a graph's cursors and comment arrows with the mouse, and the
// pointer shape over them, kept apart from the widgets so that it can be checked case by case.
// Positions are relative (0..1); pixels are client coordinates of the graph.

#include "core/objects/shared_records.h"
#include "graph/comment_arrows.h"

#include <Qt>

#include <array>
#include <functional>

// A press this close to an edge of the plotting area takes a cursor lying beyond that edge.
inline constexpr int32_t kCursorEdgeGrab = 2;

// Of the two cursors of a pair, the one whose screen position is AMark (before or after the
// visible range) that lies nearer the range: before it the greater position, after it the
// smaller; cursor 0 when both stand at one place. -1 when neither is there.
int32_t EdgeCursorIndex(const std::array<int32_t, 2>& AScreenPos, const std::array<double, 2>& APositions,
                        int32_t AMark);

// The position of a horizontal cursor dragged to row Y: within the visible vertical range
// ARange over a plotting area whose bottom row is ABottom and that is AHeight rows high
// (both edges counted), limited to 0..1. A plot without height leaves ACurrent.
double HorizontalCursorDragPos(const TBounds& ARange, int32_t ABottom, int32_t AHeight, int32_t Y, double ACurrent);
// The position of a vertical or phase cursor dragged to column X of a plotting area starting
// at ALeft and AWidth columns wide, the visible base range being ARange; not limited. A plot one
// column wide leaves ACurrent.
double VerticalCursorDragPos(const TBounds& ARange, int32_t ALeft, int32_t AWidth, int32_t X, double ACurrent);

// A pair dragged together: the dragged cursor goes to the new place and the other one moves
// by the same amount; where the other would leave 0..1 both stop. Vertical pairs snap their
// places (ASnap), horizontal ones pass no snapping.
struct TDraggedPair {
  double dragged = 0;
  double other = 0;
};
TDraggedPair DragPairTogether(double ANew, double ACurrent, double AOther,
                              const std::function<double(double)>& ASnap = nullptr);

// An arrow's end is taken by a press less than 9 pixels from it in both directions (x, y
// from the plotting area's top-left corner).
bool NearArrowEnd(const TArrow& AArrow, int32_t x, int32_t y);

// The pointer over cursors: both kinds at once, a horizontal cursor, a vertical or phase cursor,
// none.
Qt::CursorShape CursorPointerShape(bool AOverHorizontal, bool AOverVertical);
