/*
 * Keeps the first control's share of a split panel through resizes and lets a splitter change it.
 * Dragging resizes the first control directly; the share itself is stored only when SplitterMoved
 * is called, and the next resize applies it. The first control is recognised by its position at
 * the panel's origin, not by its dock side.
 */
#include "graph/split_panel.h"

#include <QMouseEvent>

#include <cmath>

namespace {
bool DockedSideways(const QWidget* control) {
  return DockAlign(control) == TAlign::alLeft || DockAlign(control) == TAlign::alRight;
}
}  // namespace

TPanelWithSmartResize::TPanelWithSmartResize(QWidget* parent) : QWidget(parent) {}

void TPanelWithSmartResize::SetSplitterPosition(double value) { FSplitterPosition = std::clamp(value, 0.0, 1.0); }

void TPanelWithSmartResize::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  if (!DockLayoutSuspended(this)) ApplySplitterPosition();
}

void TPanelWithSmartResize::ApplySplitterPosition() {
  if (QWidget* first = FirstDockedControl(this)) {
    // Banker's rounding, as the share was always rounded.
    if (DockedSideways(first))
      first->resize(std::max(1, int(std::nearbyint(FSplitterPosition * width()))), first->height());
    else
      first->resize(first->width(), std::max(1, int(std::nearbyint(FSplitterPosition * height()))));
  }
  RealignChildren(this);
}

TGraphSplitter::TGraphSplitter(QWidget* parent) : QWidget(parent) {
  setAutoFillBackground(true);
  QPalette p = palette();
  p.setColor(QPalette::Window, p.color(QPalette::Dark));
  setPalette(p);
  resize(3, 3);
}

void TGraphSplitter::mousePressEvent(QMouseEvent* event) {
  FDragging = event->button() == Qt::LeftButton;
  // Global coordinates, because the splitter moves along with the drag and its local ones would
  // shift under the mouse.
  FLastPos = event->globalPosition().toPoint();
}

void TGraphSplitter::mouseMoveEvent(QMouseEvent* event) {
  QWidget* panel = parentWidget();
  QWidget* first = panel ? FirstDockedControl(panel) : nullptr;
  if (!FDragging || !first) return;
  const QPoint delta = event->globalPosition().toPoint() - FLastPos;
  FLastPos = event->globalPosition().toPoint();
  // Leaves room for the splitter: a panel 200 wide with a splitter of 3 allows 1 to 197. The inner
  // max keeps the upper limit from falling below the lower one in a tiny panel, which std::clamp
  // requires.
  if (DockedSideways(this))
    first->resize(std::clamp(first->width() + delta.x(), 1, std::max(1, panel->width() - width())), first->height());
  else
    first->resize(first->width(), std::clamp(first->height() + delta.y(), 1, std::max(1, panel->height() - height())));
  RealignChildren(panel);
}

void TGraphSplitter::mouseReleaseEvent(QMouseEvent*) {
  if (!FDragging) return;
  FDragging = false;
  // Reported once per drag, on release, and not for each step.
  if (OnMoved) OnMoved(this);
}

QWidget* FirstDockedControl(const QWidget* parent) {
  for (QWidget* child : parent->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
    if (!child->isWindow() && child->x() == 0 && child->y() == 0 && !qobject_cast<TGraphSplitter*>(child)) return child;
  return nullptr;
}

void SplitterMoved(TGraphSplitter* splitter) {
  auto* panel = qobject_cast<TPanelWithSmartResize*>(splitter->parentWidget());
  QWidget* first = panel ? FirstDockedControl(panel) : nullptr;
  if (!first) return;
  if (DockedSideways(first)) {
    // A first control 50 wide in a panel of 200 stores 0.25, which a later width of 400 turns into
    // 100.
    if (panel->width() > 0) panel->SetSplitterPosition(double(first->width()) / panel->width());
  } else if (panel->height() > 0) {
    panel->SetSplitterPosition(double(first->height()) / panel->height());
  }
}

void ArrangeWithSplitter(QWidget* first, QWidget* splitter, QWidget* second, bool sideBySide) {
  if (!second) {
    // The splitter's own docking is left untouched here.
    SetDockAlign(first, TAlign::alClient);
    return;
  }
  SetDockAlign(first, TAlign::alNone);
  SetDockAlign(second, TAlign::alNone);
  const TAlign side = sideBySide ? TAlign::alLeft : TAlign::alTop;
  SetDockAlign(first, side);
  SetDockAlign(splitter, side);
  // Docked last, to fill what the first control and the splitter leave.
  SetDockAlign(second, TAlign::alClient);
}
