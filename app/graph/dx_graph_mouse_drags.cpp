// SPDX-License-Identifier: GPL-3.0-or-later
// Dragging a graph's cursors and the ends of its comment arrows with the left button, and the
// pointer shape over the cursors.

#include "coregui/uibase/keyboard_on_open.h"
#include "graph/cursor_drag.h"
#include "graph/dx_graph.h"
#include "graph/graph_cursor_drawing.h"
#include "graph/min_max_scroll_bar.h"

#include <QApplication>
#include <QMouseEvent>

namespace {

// Drags cursors and comment-arrow ends with the left button. StartCursorDrag and CommentLineAt
// find what lies under a press, the indices kept from them tell FollowCursorDrags what to move,
// and EndCursorDrags resets them; a negative index means that nothing of that kind is dragged. The
// pointer shape is chosen with the same hit and edge tests that a press uses. Either cursor of a
// pair may be absent, so slots are checked before use.
int32_t HitCursorIndex(const TDXGraph::TCursorPair& pair, const QPoint& pos) {
  for (int32_t i = 0; i < 2; ++i)
    // A cursor that left the visible range keeps the hit region of its last drawing; it is not there.
    if (pair[size_t(i)] && pair[size_t(i)]->nScreenPos >= 0 && pair[size_t(i)]->HitRegion().contains(pos)) return i;
  return -1;
}

std::array<int32_t, 2> ScreenPositions(const TDXGraph::TCursorPair& pair) {
  return {pair[0] ? pair[0]->nScreenPos : -1, pair[1] ? pair[1]->nScreenPos : -1};
}

std::array<double, 2> Positions(const TDXGraph::TCursorPair& pair) {
  return {pair[0] ? pair[0]->Position() : 0, pair[1] ? pair[1]->Position() : 0};
}

}  // namespace

bool TDXGraph::CursorDragInProgress() const {
  return FHDraggingCursor >= 0 || FVDraggingCursor >= 0 || FPhaseDraggingCursor >= 0 ||
         FDraggingLine.nCommentIndex >= 0;
}

int32_t TDXGraph::EdgeCursorAt(const TCursorPair& pair, const QPoint& pos, bool horizontal) const {
  // For columns the range begins at the left: if the grab were 5 pixels and FDrawRect.Left 40,
  // columns up to 45 would reach for a cursor lying before the range.
  const int32_t before = horizontal ? FDrawRect.Bottom - kCursorEdgeGrab : FDrawRect.Left + kCursorEdgeGrab;
  const int32_t after = horizontal ? FDrawRect.Top + kCursorEdgeGrab : FDrawRect.Right - kCursorEdgeGrab;
  const int32_t at = horizontal ? pos.y() : pos.x();
  // Rows count downwards: below the range is the bottom edge, above it the top.
  const bool atBefore = horizontal ? at >= before : at <= before;
  const bool atAfter = horizontal ? at <= after : at >= after;
  int32_t index = -1;
  if (atAfter) index = EdgeCursorIndex(ScreenPositions(pair), Positions(pair), kCursorAfterRange);
  // In a small plot the two edge zones can overlap; the far side is then tried first and this one
  // only if it found nothing.
  if (index < 0 && atBefore) index = EdgeCursorIndex(ScreenPositions(pair), Positions(pair), kCursorBeforeRange);
  return index;
}

bool TDXGraph::StartCursorDrag(const QPoint& pos) {
  // The index of a hidden pair is not written here, so all three must be -1 on entry.
  // mousePressEvent sees to that by returning early while a drag is in progress.
  if (FShowHCursors) FHDraggingCursor = HitCursorIndex(FHCursors, pos);
  if (FShowVCursors) FVDraggingCursor = HitCursorIndex(FVCursors, pos);
  // A phase cursor gives way to a vertical one under the same point. A horizontal cursor is
  // independent, so a press on a crossing drags both.
  if (FShowPhaseCursors && FVDraggingCursor < 0) FPhaseDraggingCursor = HitCursorIndex(FPhaseCursors, pos);
  // Cursors outside the visible range are pulled back in from the edge they lie beyond.
  if (FShowHCursors && FHDraggingCursor < 0) FHDraggingCursor = EdgeCursorAt(FHCursors, pos, true);
  if (FShowVCursors && FVDraggingCursor < 0) FVDraggingCursor = EdgeCursorAt(FVCursors, pos, false);
  if (FShowPhaseCursors && FVDraggingCursor < 0 && FPhaseDraggingCursor < 0)
    FPhaseDraggingCursor = EdgeCursorAt(FPhaseCursors, pos, false);
  return FHDraggingCursor >= 0 || FVDraggingCursor >= 0 || FPhaseDraggingCursor >= 0;
}

TCommentLineIndex TDXGraph::CommentLineAt(const QPoint& pos) const {
  // Arrow ends are kept relative to the plot's corner: pos (150, 80) with Left 40 and Top 20 is
  // tested as (110, 60).
  const int32_t x = pos.x() - FDrawRect.Left, y = pos.y() - FDrawRect.Top;
  TCommentLineIndex found;
  for (size_t c = 0; c < FCommentLines.size(); ++c)
    for (size_t l = 0; l < FCommentLines[c].size(); ++l)
      if (NearArrowEnd(FCommentLines[c][l], x, y)) {
        // The first arrow of a comment; a later comment's wins.
        found = {int32_t(c), int32_t(l)};
        break;
      }
  return found;
}

void TDXGraph::FollowCursorDrags(const QPoint& pos) {
  // Read at each move, so pressing or letting go of Shift takes effect in the middle of a drag.
  // For column cursors the key is Ctrl.
  const bool withOther = KeyShiftState() & ssShift;
  if (FHDraggingCursor >= 0 && FHCursors[size_t(FHDraggingCursor)]) {
    TCustomGraphCursor* dragged = FHCursors[size_t(FHDraggingCursor)].get();
    // 1 minus the index is the partner's slot: 0 gives 1 and 1 gives 0.
    TCustomGraphCursor* other = FHCursors[size_t(1 - FHDraggingCursor)].get();
    const double v = HorizontalCursorDragPos(FVerticalRange, FDrawRect.Bottom, RectHeightIncl(FDrawRect), pos.y(),
                                             dragged->Position());
    if (withOther && other) {
      // Worked out before either SetPosition, since it needs the old positions of both cursors.
      const TDraggedPair pair = DragPairTogether(v, dragged->Position(), other->Position());
      other->SetPosition(pair.other);
      dragged->SetPosition(pair.dragged);
    } else {
      dragged->SetPosition(v);
    }
  }
  if (FVDraggingCursor >= 0) DragColumnCursor(FVCursors, FVDraggingCursor, pos.x());
  if (FPhaseDraggingCursor >= 0) DragColumnCursor(FPhaseCursors, FPhaseDraggingCursor, pos.x());
  if (FDraggingLine.nCommentIndex >= 0) DragArrowEnd(pos);
}

void TDXGraph::DragColumnCursor(TCursorPair& pair, int32_t index, int32_t X) {
  TCustomGraphCursor* dragged = pair[size_t(index)].get();
  TCustomGraphCursor* other = pair[size_t(1 - index)].get();
  if (!dragged) return;
  // Columns of an XY graph stand for its own horizontal range, those of other graphs for the part
  // of the record the scroll bar shows.
  const TBounds visible = FGraphType == gtXY ? FHorizontalRange : FScrollBar->Bounds();
  const double e = VerticalCursorDragPos(visible, FDrawRect.Left, RectWidthIncl(FDrawRect), X, dragged->Position());
  const double f = SnapVCursorPos(e);
  if ((KeyShiftState() & ssCtrl) && other) {
    // f is snapped already; the snapping function goes along so that the partner's position can be
    // snapped too.
    const TDraggedPair moved =
        DragPairTogether(f, dragged->Position(), other->Position(), [this](double x) { return SnapVCursorPos(x); });
    other->SetPosition(moved.other);
    dragged->SetPosition(moved.dragged);
  } else {
    dragged->SetPosition(f);
  }
}

// Gives null when no arrow is dragged or when the indices no longer fit the comment list. The
// pointer leads into that list and must not be kept across a change to it.
TArrow* TDXGraph::DraggedArrow() {
  const TCommentLineIndex& at = FDraggingLine;
  if (at.nCommentIndex < 0 || size_t(at.nCommentIndex) >= FCommentLines.size()) return nullptr;
  TArrowArray& arrows = FCommentLines[size_t(at.nCommentIndex)];
  return at.nLineIndex >= 0 && size_t(at.nLineIndex) < arrows.size() ? &arrows[size_t(at.nLineIndex)] : nullptr;
}

void TDXGraph::DragArrowEnd(const QPoint& pos) {
  TArrow* arrow = DraggedArrow();
  if (!arrow) return;
  // This call has to see the old end, so it comes before Bounds changes; the one at the end draws
  // the new end.
  DrawArrowNow(*arrow);
  arrow->Bounds.Right = pos.x() - FDrawRect.Left;
  arrow->Bounds.Bottom = pos.y() - FDrawRect.Top;
  // Keeps the relative target in step with the pixels, as PlaceArrowEnd sets the end from the
  // arrow again on release.
  ScreenToRel(arrow->Bounds.Right, arrow->Bounds.Bottom, arrow->rX, arrow->rY);
  DrawArrowNow(*arrow);
}

void TDXGraph::EndCursorDrags() {
  FHDraggingCursor = FVDraggingCursor = FPhaseDraggingCursor = -1;
  FRightClickLine = {};
  if (TArrow* arrow = DraggedArrow()) {
    // The end snaps to the point its relative target stands for.
    DrawArrowNow(*arrow);
    PlaceArrowEnd(*arrow);
    DrawArrowNow(*arrow);
  }
  // Reset last, because DraggedArrow finds the arrow through it.
  FDraggingLine = {};
}

bool TDXGraph::OverCursorPair(const TCursorPair& pair, bool shown, const QPoint& pos, bool horizontal) const {
  // A hidden pair never counts, even if its cursors still have hit regions.
  return shown && (HitCursorIndex(pair, pos) >= 0 || EdgeCursorAt(pair, pos, horizontal) >= 0);
}

void TDXGraph::UpdatePointerShape(const QPoint& pos) {
  const bool overH = OverCursorPair(FHCursors, FShowHCursors, pos, true);
  const bool overV = OverCursorPair(FVCursors, FShowVCursors, pos, false) ||
                     OverCursorPair(FPhaseCursors, FShowPhaseCursors, pos, false);
  const Qt::CursorShape shape = CursorPointerShape(overH, overV);
  // unsetCursor lets the parent's shape apply again, which setting an arrow here would override.
  if (shape == Qt::ArrowCursor)
    unsetCursor();
  else
    setCursor(shape);
}

void TDXGraph::enterEvent(QEnterEvent* event) {
  TDXViewChild::enterEvent(event);
  // Drops a shape left over from the last visit; the next move without the left button chooses a
  // new one.
  unsetCursor();
  // The graph under the mouse takes the keys and the wheel, unless a list is dropped down.
  if (QApplication::activePopupWidget()) return;
  // A graph without traces does not take the focus, nor does one whose window lacks the keyboard.
  if (WindowHasTheKeyboard(*this) && !FLines.empty()) setFocus();
}

void TDXGraph::leaveEvent(QEvent* event) {
  TDXViewChild::leaveEvent(event);
  // Focus is handed back only if the graph itself still has it, so a control that took it
  // meanwhile keeps it.
  if (WindowHasTheKeyboard(*this) && hasFocus() && parentWidget()) parentWidget()->setFocus();
}
