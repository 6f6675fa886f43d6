/*
 * Lets the user drag the border below a panel: the press records the starting sizes, each move
 * derives a height from them and hands it to OnMoved, which has to do the resizing.
 */
#include "buselements/datagrid/filters/filter_table_splitter.h"

#include <QMouseEvent>

#include <algorithm>

TFilterTableSplitter::TFilterTableSplitter(QWidget* above, QWidget* parent) : QWidget(parent), FAbove(above) {
  setFixedHeight(kThickness);
  setCursor(Qt::SplitVCursor);
  hide();
}

void TFilterTableSplitter::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  FDragging = true;
  FStartY = int(event->globalPosition().y());
  FStartAbove = FAbove->height();
  FStartBelow = parentWidget()->height() - y() - height();
}

void TFilterTableSplitter::mouseMoveEvent(QMouseEvent* event) {
  if (!FDragging) return;
  const int wanted = FStartAbove + int(event->globalPosition().y()) - FStartY;
  // Starting heights of 100 and 200 give at most 240; the max keeps clamp's bounds in order when
  // both together are under 120.
  const int most = std::max(kMinSize, FStartAbove + FStartBelow - kMinSize);
  const int height = std::clamp(wanted, kMinSize, most);
  if (height != FAbove->height() && OnMoved) OnMoved(height);
}

void TFilterTableSplitter::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) FDragging = false;
}
