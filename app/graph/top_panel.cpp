/*
 * Lays out the docked children on each resize before telling the listener, which therefore finds
 * them already realigned.
 */
#include "graph/top_panel.h"

#include "graph/dock_layout.h"

#include <QResizeEvent>

void TTopPanel::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  RealignChildren(this);
  const TAlign align = DockAlign(this);
  const bool sideways = align == TAlign::alLeft || align == TAlign::alRight || Vertical;
  const bool changed = sideways ? width() != nOldWidth : height() != nOldHeight;
  // Both sizes are stored before the callback, so a resize triggered inside it compares with the
  // current size.
  nOldWidth = width();
  nOldHeight = height();
  if (changed && OnSizeChanged) OnSizeChanged(this);
}
