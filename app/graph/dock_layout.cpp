#include "graph/dock_layout.h"

#include <QVariant>
#include <algorithm>
#include <QWidget>

namespace {
constexpr char kAlignProperty[] = "dockAlign";
constexpr char kSuspendProperty[] = "dockLayoutSuspended";
}  // namespace

TAlign DockAlign(const QWidget* control) { return TAlign(control->property(kAlignProperty).toInt()); }

void SetDockAlign(QWidget* control, TAlign align) {
  control->setProperty(kAlignProperty, int(align));
  control->raise();
  if (control->parentWidget()) RealignChildren(control->parentWidget());
}

void SuspendDockLayout(QWidget* control) {
  control->setProperty(kSuspendProperty, control->property(kSuspendProperty).toInt() + 1);
}

void ResumeDockLayout(QWidget* control) {
  const int level = control->property(kSuspendProperty).toInt();
  control->setProperty(kSuspendProperty, std::max(level - 1, 0));
  if (level <= 1) RealignChildren(control);
}

bool DockLayoutSuspended(const QWidget* control) { return control->property(kSuspendProperty).toInt() > 0; }

void RealignChildren(QWidget* parent) {
  if (DockLayoutSuspended(parent)) return;
  QRect free = parent->contentsRect();
  // Each child's alignment is read once: a property lookup by name costs more than placing it.
  QList<std::pair<QWidget*, TAlign>> docked;
  for (QWidget* child : parent->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
    if (!child->isWindow()) docked.append({child, DockAlign(child)});
  for (const TAlign pass : {TAlign::alTop, TAlign::alBottom, TAlign::alLeft, TAlign::alRight, TAlign::alClient})
    for (const auto& [child, align] : docked) {
      if (align != pass) continue;
      // A docked child keeps its own depth when the free area is smaller, as it may be for a
      // moment while a split is rebuilt: clamping it would lose that depth for good (a graph's
      // value scales would be cut off once the graph is large again).
      const int w = child->width(), h = child->height();
      const int freeW = std::max(free.width(), 0), freeH = std::max(free.height(), 0);
      switch (pass) {
        case TAlign::alTop:
          child->setGeometry(free.left(), free.top(), freeW, h);
          free.setTop(free.top() + h);
          break;
        case TAlign::alBottom:
          child->setGeometry(free.left(), free.bottom() + 1 - h, freeW, h);
          free.setBottom(free.bottom() - h);
          break;
        case TAlign::alLeft:
          child->setGeometry(free.left(), free.top(), w, freeH);
          free.setLeft(free.left() + w);
          break;
        case TAlign::alRight:
          child->setGeometry(free.right() + 1 - w, free.top(), w, freeH);
          free.setRight(free.right() - w);
          break;
        default: child->setGeometry(free.left(), free.top(), freeW, freeH);
      }
    }
}
