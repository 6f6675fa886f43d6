/*
 * Stacks its child widgets from top to bottom and negotiates shared widths among those that are
 * edit rows. Heights are handled by FixRowOrder, which runs on layout requests and on resizing.
 * Widths are handled by NegotiateRowWidths, which hangs callbacks on the rows present at that
 * time, so it has to be called after the rows are made. Both publish their result as the
 * container's minimum size.
 */
#include "ui/editrows/object_edit_rows.h"

#include "ui/editrows/edit_row_frame.h"

#include <QEvent>

#include <algorithm>
#include <cmath>

TKxObjectEditRows::TKxObjectEditRows(QWidget* owner) : QWidget(owner) { setAutoFillBackground(false); }

bool TKxObjectEditRows::event(QEvent* event) {
  const bool handled = QWidget::event(event);
  if (event->type() == QEvent::LayoutRequest) FixRowOrder();
  return handled;
}

void TKxObjectEditRows::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  FixRowOrder();
}

void TKxObjectEditRows::FixRowOrder() {
  // Resizing below comes back here.
  if (FFixingRowOrder) return;
  FFixingRowOrder = true;
  QList<QWidget*> rows;
  // Children come in creation order, which is the stacking order. Child windows, such as dialogs,
  // are not rows.
  for (QObject* child : children())
    if (child->isWidgetType() && !static_cast<QWidget*>(child)->isWindow()) rows << static_cast<QWidget*>(child);
  int64_t needed = 0, stretchable = 0;
  for (QWidget* row : rows) {
    if (row->isHidden()) continue;
    const int minimum = row->minimumHeight();
    needed += minimum != 0 ? minimum : row->height();
    if (minimum != 0) stretchable += minimum;
  }
  setMinimumHeight(int(needed));
  // At height 600 with a fixed row of 100 and minimums of 100 and 300, needed is 500 and
  // stretchable 400. The factor is 100 / 400 + 1 = 1.25, giving rows of 125 and 375. Without spare
  // height or stretchable rows it stays 1.
  const double f = needed < height() && stretchable > 0 ? double(height() - needed) / double(stretchable) + 1 : 1;
  int y = 0;
  for (QWidget* row : rows) {
    // Aligned to the top: as wide as the container.
    row->setGeometry(0, y, width(), row->height());
    // A hidden row gets a place and a width but does not move y, so the next row takes its
    // position.
    if (row->isHidden()) continue;
    const int minimum = row->minimumHeight();
    // Within a rounding error of a whole pixel counts as that pixel: 146/325 + 1 times 325 is 471.
    if (minimum != 0) row->resize(width(), int(std::floor(f * minimum + 1e-9)));
    y += row->height();
  }
  // Only grows the container. The flag is still set, so the resize event this causes does not
  // restart the stacking.
  if (height() < y) resize(width(), y);
  FFixingRowOrder = false;
}

void TKxObjectEditRows::NegotiateRowWidths() {
  for (TCustomEditRowFrame* frame : RowFrames()) {
    // A wider caption also widens what the rows need as a whole.
    frame->OnLeftWidthNeededChanged = [this](QObject*) {
      AlignLeftWidths();
      UpdateMinimumWidth();
    };
    frame->OnRightWidthNeededChanged = [this](QObject*) { UpdateMinimumWidth(); };
    frame->OnWidthNeededChanged = [this](QObject*) { UpdateMinimumWidth(); };
  }
  AlignLeftWidths();
  UpdateMinimumWidth();
}

QList<TCustomEditRowFrame*> TKxObjectEditRows::RowFrames() const {
  QList<TCustomEditRowFrame*> frames;
  // Other child widgets are stacked as well but take no part in the width negotiation.
  for (QWidget* row : findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
    if (auto* frame = dynamic_cast<TCustomEditRowFrame*>(row)) frames << frame;
  return frames;
}

void TKxObjectEditRows::AlignLeftWidths() {
  int left = 0;
  const QList<TCustomEditRowFrame*> frames = RowFrames();
  // Two passes, since the maximum must be known before it is handed out: needs of 60, 95 and 0
  // give all three rows 95.
  for (TCustomEditRowFrame* frame : frames) left = std::max(left, frame->GetLeftWidthNeeded());
  for (TCustomEditRowFrame* frame : frames) frame->SetLeftWidth(left);
}

void TKxObjectEditRows::UpdateMinimumWidth() {
  int left = 0, right = 0, whole = 0;
  for (TCustomEditRowFrame* frame : RowFrames()) {
    left = std::max(left, frame->GetLeftWidthNeeded());
    right = std::max(right, frame->GetRightWidthNeeded());
    whole = std::max(whole, frame->GetWidthNeeded());
  }
  // The two maxima may come from different rows: 95 on the left of one and 200 on the right of
  // another need 295. A row that asks for 570 as a whole overrides that.
  setMinimumWidth(std::max(left + right, whole));
}
