/*
 * Lets the user move a framed panel with the left button or resize it by its edges and corners. A
 * press records the zone under the pointer, the global position and the geometry; each move works
 * out the new geometry from these, and the release ends the drag. Labels on the panel pass their
 * mouse events on to it, so that a drag can also start on them.
 */
#include "graph/sizeable_control.h"

#include <QMouseEvent>
#include <algorithm>

namespace {

constexpr int kEdge = 5;
// The limit is a distance between edges, so the smallest width is 12: pixels 0 to 5 are left, 6 is
// the middle, 7 to 11 are right.
constexpr int kMinimumSize = 2 * kEdge + 1;

}  // namespace

// Column 0 to 2 plus row 0, 3 or 6. In a 100 by 80 panel the point (3, 78) gives 1 + 6 = 7, the
// lower left corner.
int SizingZone(int X, int Y, int W, int H) {
  const int horizontal = X <= kEdge ? 1 : X < W - kEdge ? 0 : 2;
  const int vertical = Y <= kEdge ? 3 : Y < H - kEdge ? 0 : 6;
  return horizontal + vertical;
}

Qt::CursorShape SizingZoneCursor(int zone) {
  switch (zone) {
    case 1:
    case 2: return Qt::SizeHorCursor;
    case 3:
    case 6: return Qt::SizeVerCursor;
    case 4:
    case 8: return Qt::SizeFDiagCursor;
    case 5:
    case 7: return Qt::SizeBDiagCursor;
    default: return Qt::SizeAllCursor;
  }
}

// Without tracking, moves would arrive only with a button down and the cursor would not follow the
// zones.
TCustomSizeableControl::TCustomSizeableControl(QWidget* AOwner) : QFrame(AOwner) { setMouseTracking(true); }

void TCustomSizeableControl::Moved() {
  if (OnMoved) OnMoved(this);
}

void TCustomSizeableControl::UpdateCursor(int X, int Y) {
  setCursor(SizingZoneCursor(SizingZone(X, Y, width(), height())));
}

void TCustomSizeableControl::MouseDown(Qt::MouseButton Button, Qt::KeyboardModifiers, int X, int Y) {
  if (Button != Qt::LeftButton) return;
  FZone = SizingZone(X, Y, width(), height());
  // Global, because the panel moves under the pointer and local coordinates shift with it.
  FPressGlobal = mapToGlobal(QPoint(X, Y));
  FPressGeometry = geometry();
}

void TCustomSizeableControl::MouseMove(Qt::MouseButtons Buttons, int X, int Y) {
  if (FZone < 0 || !(Buttons & Qt::LeftButton)) {
    UpdateCursor(X, Y);
    return;
  }
  const QPoint delta = mapToGlobal(QPoint(X, Y)) - FPressGlobal;
  QRect r = FPressGeometry;
  if (FZone == 0) {
    r.translate(delta);
  } else {
    // Splits the zone again: 7 gives column 1 (left) and row 2 (bottom).
    const int horizontal = FZone % 3, vertical = FZone / 3;
    // The opposite edge stays fixed, so a drag past it stops at the minimum size and does not push
    // the panel along.
    if (horizontal == 1) r.setLeft(std::min(r.left() + delta.x(), r.right() - kMinimumSize));
    if (horizontal == 2) r.setRight(std::max(r.right() + delta.x(), r.left() + kMinimumSize));
    if (vertical == 1) r.setTop(std::min(r.top() + delta.y(), r.bottom() - kMinimumSize));
    if (vertical == 2) r.setBottom(std::max(r.bottom() + delta.y(), r.top() + kMinimumSize));
  }
  setGeometry(r);
}

void TCustomSizeableControl::MouseUp(Qt::MouseButton Button) {
  if (Button == Qt::LeftButton) FZone = -1;
}

void TCustomSizeableControl::moveEvent(QMoveEvent* event) {
  QFrame::moveEvent(event);
  Moved();
}

void TCustomSizeableControl::mousePressEvent(QMouseEvent* event) {
  const QPoint at = event->position().toPoint();
  MouseDown(event->button(), event->modifiers(), at.x(), at.y());
}

void TCustomSizeableControl::mouseMoveEvent(QMouseEvent* event) {
  const QPoint at = event->position().toPoint();
  MouseMove(event->buttons(), at.x(), at.y());
}

void TCustomSizeableControl::mouseReleaseEvent(QMouseEvent* event) { MouseUp(event->button()); }

void TCustomSizeableControl::mouseDoubleClickEvent(QMouseEvent*) { DblClick(); }

void TMouseTroughLabel::mousePressEvent(QMouseEvent* event) {
  if (TCustomSizeableControl* panel = Panel()) {
    // The panel measures zones in its own coordinates, hence the label's position is added.
    const QPoint at = event->position().toPoint() + pos();
    panel->MouseDown(event->button(), event->modifiers(), at.x(), at.y());
  }
}

void TMouseTroughLabel::mouseMoveEvent(QMouseEvent* event) {
  if (TCustomSizeableControl* panel = Panel()) {
    const QPoint at = event->position().toPoint() + pos();
    panel->MouseMove(event->buttons(), at.x(), at.y());
  }
}

void TMouseTroughLabel::mouseReleaseEvent(QMouseEvent* event) {
  if (TCustomSizeableControl* panel = Panel()) panel->MouseUp(event->button());
}

void TMouseTroughLabel::mouseDoubleClickEvent(QMouseEvent*) {
  if (TCustomSizeableControl* panel = Panel()) panel->DblClick();
}
