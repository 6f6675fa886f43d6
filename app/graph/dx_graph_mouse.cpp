// SPDX-License-Identifier: GPL-3.0-or-later
// The mouse and keys over a graph: the rubber band that zooms or makes a new graph, the right
// button's menus and pan, the wheel's zoom and vertical scroll, and Esc. Dragging cursors and
// arrow ends is in dx_graph_mouse_drags.cpp.

#include "core/resources/app_config.h"
#include "coregui/uibase/drag_rectangle_form.h"
#include "graph/custom_scale.h"
#include "coregui/resources/small_controls.h"
#include "graph/dx_graph.h"
#include "signals/signal_interfaces.h"
#include "graph/dx_view.h"
#include "graph/min_max_scroll_bar.h"
#include "graph/peak_marks.h"
#include "graph/scale_container.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QWheelEvent>

namespace {

// Turns mouse, wheel and Esc over a graph into selection, rubber band, menus, panning and range
// changes. A left press starts a cursor drag, an arrow drag or the rubber band, in that order of
// preference; a right press opens an arrow's menu or notes a possible graph menu and pan. Moves
// carry these on and the release ends them. The rubber band's window and its current function
// belong to FView, which may be null and is tested before a band is started or followed.
TPoint ToPoint(const QPoint& p) { return {p.x(), p.y()}; }

// The same wheel step, delivered to another control at the same screen point.
void ForwardWheel(QWidget* target, const QWheelEvent& event) {
  // The local position is worked out anew for the target, because the one in the event is relative
  // to the graph. sendEvent delivers before it returns, so a copy on the stack is enough.
  QWheelEvent copy(target->mapFromGlobal(event.globalPosition()), event.globalPosition(), event.pixelDelta(),
                   event.angleDelta(), event.buttons(), event.modifiers(), event.phase(), event.inverted());
  QCoreApplication::sendEvent(target, &copy);
}

}  // namespace

void TDXGraph::mousePressEvent(QMouseEvent* event) {
  TDXViewChild::mousePressEvent(event);
  const QPoint global = event->globalPosition().toPoint();
  const QPoint pos = event->position().toPoint();
  if (event->button() == Qt::LeftButton) {
    // A further left press during a band or a drag is ignored, which keeps the indices of the
    // running drag.
    if ((FView && FView->DragRectWindow()) || CursorDragInProgress()) return;
    SetSelected(true);
    // A graph without traces has nothing to drag or zoom, but a new graph can still be drawn out
    // over it.
    if (FLines.empty() && (!FView || FView->DragRectFunction() != drNewGraph)) return;
    if (StartCursorDrag(pos)) return;
    FDraggingLine = CommentLineAt(pos);
    if (FDraggingLine.nCommentIndex < 0 && FView && FView->DragRectFunction() != drNone) StartRubberBand(global);
  } else if (event->button() == Qt::RightButton) {
    SetSelected(true);
    // A right press gives up a band being drawn, even when no menu follows.
    if (FView) FView->CloseDragRect();
    FRightClickLine = CommentLineAt(pos);
    // An arrow's menu opens on the press. Returning here leaves FRightClickPopup unset, so the
    // release does not open the graph's menu as well.
    if (FRightClickLine.nCommentIndex >= 0) {
      LinePopup()->popup(global);
      return;
    }
    // This also rules out panning, whose state is set further down.
    if (!FPopupEnabled) return;
    FRightClickPoint = global;
    FRightClickPopup = true;
    if (AppConfigGraphViewportRightMouseButtonPan() && FBottomScales->ScaleCount() == 1) {
      // Focus is taken so that Esc reaches keyPressEvent and can undo the pan.
      setFocus();
      FRightClickPan = true;
      // The bounds at the press are what PannedBounds starts from and what Esc restores.
      FRightClickPanOrigin = FBottomScales->Scales(0)->Bounds();
    }
  }
}

void TDXGraph::mouseMoveEvent(QMouseEvent* event) {
  TDXViewChild::mouseMoveEvent(event);
  const QPoint pos = event->position().toPoint(), global = event->globalPosition().toPoint();
  QVariant region;
  // Regions tagged with something other than a string, such as peak marks, give an empty hint,
  // which also clears the previous one.
  const QString hint = FRegionList.SearchRegion(pos.x(), pos.y(), region) && region.typeId() == QMetaType::QString
                           ? region.toString()
                           : QString();
  if (hint != FRegionHint) SetRegionHint(hint);
  if (event->buttons() & Qt::RightButton) {
    // Once the mouse has moved too far the menu is off until the next press; moving back does not
    // bring it back.
    if (FRightClickPopup && !RightClickMenuStillDue(ToPoint(FRightClickPoint), ToPoint(global)))
      FRightClickPopup = false;
    if (FRightClickPan && FBottomScales->ScaleCount() == 1) {
      TCustomScale* scale = FBottomScales->Scales(0);
      double pressPos = 0, nowPos = 0;
      // The press point is kept in screen pixels and converted again at each move, so both
      // positions refer to the bounds the scale has now. If either conversion fails, this move is
      // skipped.
      if (scale->GetPosAtPx(scale->mapFromGlobal(FRightClickPoint).x(), pressPos) &&
          scale->GetPosAtPx(scale->mapFromGlobal(global).x(), nowPos))
        scale->SetMinMax(
            PannedBounds(FRightClickPanOrigin, scale->Bounds(), pressPos, nowPos, scale->AbsMin(), scale->AbsMax()));
    }
  }
  if (event->buttons() & Qt::LeftButton) {
    FollowCursorDrags(pos);
    if (FView && FView->DragRectWindow()) FollowRubberBand(pos, ShiftStateOf(event->modifiers()));
  } else {
    UpdatePointerShape(pos);
  }
}

void TDXGraph::mouseReleaseEvent(QMouseEvent* event) {
  TDXViewChild::mouseReleaseEvent(event);
  if (event->button() == Qt::RightButton) {
    // The flag survives only if the mouse stayed near the press point, so a pan ends without a
    // menu.
    if (FRightClickPopup && FPopupEnabled) {
      // Over a peak mark its own menu opens instead of the graph's.
      const QPoint at = event->position().toPoint();
      QVariant tag;
      if (FRegionList.SearchRegion(at.x(), at.y(), tag) && tag.canConvert<TPeakInfo>())
        ShowPeaksPopup(FRightClickPoint);
      else
        FPopup->popup(FRightClickPoint);
    }
    FRightClickPopup = false;
    FRightClickPan = false;
    // Releasing the right button leaves a drag or band of the left button running.
    return;
  }
  if (FView && FView->DragRectWindow()) FinishRubberBand();
  EndCursorDrags();
}

void TDXGraph::contextMenuEvent(QContextMenuEvent* event) {
  // A mouse's menu opens on the release of its right button, when the mouse stayed in place.
  if (event->reason() != QContextMenuEvent::Mouse && FPopupEnabled) FPopup->popup(event->globalPos());
  // Accepted even when no menu opens, so that Qt does not offer the event to the parent widget.
  event->accept();
}

void TDXGraph::keyPressEvent(QKeyEvent* event) {
  if (event->key() != Qt::Key_Escape) {
    TDXViewChild::keyPressEvent(event);
    return;
  }
  if (FView) FView->CloseDragRect();
  if (FRightClickPan) {
    if (TCustomScale* scale = FBottomScales->Scales(0)) scale->SetMinMax(FRightClickPanOrigin);
    // Cleared so that further moves with the button still held do not pan again.
    FRightClickPan = false;
  }
  event->accept();
}

void TDXGraph::StartRubberBand(const QPoint& globalPos) { FView->ShowDragRect(globalPos, globalPos); }

void TDXGraph::FollowRubberBand(const QPoint& pos, TShiftState shift) {
  // Ctrl zooms the full height (time only), Shift the full width (values only).
  QPoint corner1 = mapFromGlobal(FView->DragStartPt()), corner2 = pos;
  // With FDrawRect.Top 20 and Bottom 220, a drag from (50, 60) to (120, 90) gives a band from (50,
  // 20) to (120, 220). Ctrl wins when Shift is held too.
  if (shift & ssCtrl) {
    corner1.setY(FDrawRect.Top);
    corner2.setY(FDrawRect.Bottom);
  } else if (shift & ssShift) {
    corner1.setX(FDrawRect.Left);
    corner2.setX(FDrawRect.Right);
  }
  TDragRectangleForm* band = FView->DragRectWindow();
  band->SetCorner1(mapToGlobal(corner1));
  band->SetCorner2(mapToGlobal(corner2));
}

void TDXGraph::FinishRubberBand() {
  // Everything needed from the band window is read before CloseDragRect. The rectangle is in
  // screen pixels and is mapped twice, for the view and for the graph.
  const QRect band = FView->DragRectWindow()->BandRect();
  const QRect inView(FView->mapFromGlobal(band.topLeft()), band.size());
  // QRect's right and bottom are the last pixels inside: left 10 and width 100 give right 109.
  FView->SetDragRect({inView.left(), inView.top(), inView.right(), inView.bottom()});
  const QRect inGraph(mapFromGlobal(band.topLeft()), band.size());
  // Taken before the next line puts the default back, or the choice made for this band would be
  // lost.
  const TDragRectFuction function = FView->DragRectFunction();
  FView->SetDragRectFunction(FView->DefaultDragRectFunction());
  UpdateHint();
  FView->CloseDragRect();
  if (function == drNewGraph && FActions.acNewGraph->isEnabled()) {
    if (TDXGraph* graph = FView->InsertGraph(this, nullptr)) graph->SetSelected(true);
  } else if (function == drZoom) {
    ZoomRect({inGraph.left(), inGraph.top(), inGraph.right(), inGraph.bottom()});
  }
}

void TDXGraph::wheelEvent(QWheelEvent* event) {
  event->accept();
  const int32_t delta = event->angleDelta().y();
  // Over the base scale the wheel scrolls the record, as on the range scroll bar.
  if (TCustomScale* base = FGraphType != gtXY ? FBottomScales->Scales(0) : nullptr) {
    const QWidget* under = childAt(event->position().toPoint());
    // childAt gives the innermost child, so parts inside the scale are recognised through their
    // ancestor.
    if (under && (under == base || base->isAncestorOf(under))) {
      ForwardWheel(FScrollBar, *event);
      return;
    }
  }
  // With wheel zoom on, the wheel never scrolls vertically here; with a key or button held it does
  // nothing.
  if (AppConfigGraphViewportMouseWheelZoom() && FGraphType != gtXY) {
    if (event->modifiers() == Qt::NoModifier && event->buttons() == Qt::NoButton)
      WheelZoomBottomScale(event->globalPosition().toPoint(), delta);
    return;
  }
  const std::optional<double> step = WheelVerticalStep(delta, RectHeightIncl(FDrawRect), FVerticalRange);
  if (!step) return;
  ApplyVerticalRange(WheelScrolledRange(FVerticalRange, *step, event->modifiers() & Qt::ShiftModifier));
  for (TScaleContainer* side : {FLeftScales, FRightScales})
    for (int i = 0; i < side->ScaleCount(); ++i) ForwardWheel(side->Scales(i), *event);
}

void TDXGraph::WheelZoomBottomScale(const QPoint& globalPos, int32_t delta) {
  // With none or several bottom scales there is no single one to zoom.
  if (FBottomScales->ScaleCount() != 1) return;
  TCustomScale* scale = FBottomScales->Scales(0);
  double p = 0;
  // p is the position under the pointer, handed on with the bounds; when the pixel has none, the
  // bounds stay as they are.
  if (!scale->GetPosAtPx(scale->mapFromGlobal(globalPos).x(), p)) return;
  scale->SetMinMax(WheelZoomedBounds(scale->Bounds(), p, delta));
}
