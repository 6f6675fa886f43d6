/*
 * Converts mouse positions into relative cursor positions and decides which cursor or arrow end a
 * press takes. The functions keep no state: the visible range, the pixel geometry and the current
 * position come in with each call, and the new position goes back as the result.
 */
#include "graph/cursor_drag.h"

#include "graph/graph_cursor_drawing.h"
#include "graph/zoom_geometry.h"

#include <cstdlib>

namespace {

constexpr int32_t kArrowEndGrab = 9;

}  // namespace

int32_t EdgeCursorIndex(const std::array<int32_t, 2>& AScreenPos, const std::array<double, 2>& APositions,
                        int32_t AMark) {
  const bool first = AScreenPos[0] == AMark, second = AScreenPos[1] == AMark;
  if (first && second) {
    const bool secondNearer =
        AMark == kCursorBeforeRange ? APositions[1] > APositions[0] : APositions[0] > APositions[1];
    return secondNearer ? 1 : 0;
  }
  return first ? 0 : second ? 1 : -1;
}

double HorizontalCursorDragPos(const TBounds& ARange, int32_t ABottom, int32_t AHeight, int32_t Y, double ACurrent) {
  if (AHeight <= 0) return ACurrent;
  // Rows count downward while values rise, hence bottom minus Y: range 0.2..0.6, bottom 200,
  // height 200 and row 50 give 0.2 + 0.4 * 150 / 200 = 0.5.
  return ClampRel(ARange.rLow + (ARange.rHigh - ARange.rLow) * (double(ABottom) - Y) / AHeight);
}

double VerticalCursorDragPos(const TBounds& ARange, int32_t ALeft, int32_t AWidth, int32_t X, double ACurrent) {
  if (AWidth <= 1) return ACurrent;
  // Dividing by the width less one puts the last column exactly on the high end of the range.
  return ARange.rLow + (ARange.rHigh - ARange.rLow) * (double(X) - ALeft) / (AWidth - 1);
}

TDraggedPair DragPairTogether(double ANew, double ACurrent, double AOther, const std::function<double(double)>& ASnap) {
  const auto snap = [&](double x) { return ASnap ? ASnap(x) : x; };
  // The distance between the two survives a stop: 0.5 dragged to 0.9 with the other at 0.8 would
  // put that one at 1.2, so the result is 0.7 and 1.
  double dragged = ANew, other = AOther + ANew - ACurrent;
  if (other < 0) {
    dragged = snap(dragged - other);
    other = 0;
  } else if (other > 1) {
    dragged = snap(dragged - (other - 1));
    other = 1;
  }
  return {dragged, snap(other)};
}

bool NearArrowEnd(const TArrow& AArrow, int32_t x, int32_t y) {
  return std::abs(int64_t(AArrow.Bounds.Right) - x) < kArrowEndGrab &&
         std::abs(int64_t(AArrow.Bounds.Bottom) - y) < kArrowEndGrab;
}

Qt::CursorShape CursorPointerShape(bool AOverHorizontal, bool AOverVertical) {
  if (AOverHorizontal && AOverVertical) return Qt::SizeAllCursor;
  if (AOverHorizontal) return Qt::SplitVCursor;
  if (AOverVertical) return Qt::SplitHCursor;
  return Qt::ArrowCursor;
}
