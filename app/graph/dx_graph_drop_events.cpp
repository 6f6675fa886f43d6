// SPDX-License-Identifier: GPL-3.0-or-later
// What a graph takes from a drag: signal objects become traces, a comment of its own gets an
// arrow to the drop point, and scale tabs change sides or come over from another graph. Drags
// over the side containers reach the graph, which counts them as that side.

#include "graph/comment.h"
#include "graph/dx_graph.h"
#include "graph/event_guard.h"
#include "graph/scale_container.h"
#include "signals/object_drag_mime.h"

#include <QDragEnterEvent>
#include <QDragLeaveEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QMimeData>

namespace {

const QString kCommentMimeType = QStringLiteral("application/x-lumetra-comment");
const QString kScaleContainerMimeType = QStringLiteral("application/x-lumetra-scale-container");

TScaleContainer* DraggedContainer(const QDropEvent* event) {
  const QMimeData* mime = event->mimeData();
  return mime && mime->hasFormat(kScaleContainerMimeType) ? qobject_cast<TScaleContainer*>(event->source()) : nullptr;
}

}  // namespace

TCustomComment* TDXGraph::DraggedComment(const QMimeData* mime) const {
  if (!mime || !mime->hasFormat(kCommentMimeType)) return nullptr;
  const quintptr address = mime->data(kCommentMimeType).toULongLong();
  for (TCustomComment* comment : FComments)
    if (quintptr(comment) == address) return comment;
  return nullptr;
}

bool TDXGraph::DragAccepted(const QDropEvent* event) const {
  const QMimeData* mime = event->mimeData();
  if (mime && mime->hasFormat(kCommentMimeType)) return DraggedComment(mime) != nullptr;
  if (const TObjectDrag* objects = ObjectDragOf(mime)) return DragOver(objects);
  if (const TScaleContainer* container = DraggedContainer(event))
    return DragOverScaleContainer(container, event->position().toPoint().x());
  return false;
}

void TDXGraph::dragEnterEvent(QDragEnterEvent* event) {
  FLastDragAccept = false;
  ReportExceptions([&] { FLastDragAccept = DragAccepted(event); });
  if (TCustomComment* comment = DraggedComment(event->mimeData()))
    FollowCommentDrag(comment, event->position().toPoint());
  if (FLastDragAccept)
    event->acceptProposedAction();
  else
    event->ignore();
}

void TDXGraph::dragMoveEvent(QDragMoveEvent* event) {
  // Only this graph's own side scales depend on where the mouse is.
  if (const TScaleContainer* container = DraggedContainer(event);
      container && (container == FLeftScales || container == FRightScales))
    FLastDragAccept = DragOverScaleContainer(container, event->position().toPoint().x());
  if (TCustomComment* comment = DraggedComment(event->mimeData()))
    FollowCommentDrag(comment, event->position().toPoint());
  if (FLastDragAccept)
    event->acceptProposedAction();
  else
    event->ignore();
}

// A comment's drag line goes with the drag.
void TDXGraph::dragLeaveEvent(QDragLeaveEvent*) { EraseCommentDragLine(); }

void TDXGraph::dropEvent(QDropEvent* event) {
  EraseCommentDragLine();
  if (!FLastDragAccept) return;
  FLastDragAccept = false;
  event->acceptProposedAction();
  const QPoint at = event->position().toPoint();
  ReportExceptions([&] {
    const QMimeData* mime = event->mimeData();
    if (TCustomComment* comment = DraggedComment(mime)) {
      double rX = 0, rY = 0;
      ScreenToRel(at.x() - FDrawRect.Left, at.y() - FDrawRect.Top, rX, rY);
      AddCommentLine(comment, rX, rY);
    } else if (const TObjectDrag* objects = ObjectDragOf(mime)) {
      DragDrop(*objects, at.x());
    } else if (TScaleContainer* container = DraggedContainer(event)) {
      DragDropScaleContainer(container, at.x());
    }
  });
}
