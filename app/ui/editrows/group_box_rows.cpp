/*
 * Frames a nested container of rows with a group box. Box and container are siblings inside the
 * row, and PlaceControls insets both from the row's rectangle at every resize. FixAlignment goes
 * the other way and derives the row's size from the container, while the left width is agreed with
 * the nested rows directly.
 */
#include "ui/editrows/group_box_rows.h"

#include "ui/editrows/object_edit_rows.h"

#include <QGroupBox>
#include <QMargins>

#include <algorithm>

namespace {

// The box sits inside the row with these margins; the rows lie over the box, inside its border,
// with room for the caption at the top.
const QMargins kGroupBoxMargins(8, 3, 8, 3);
// Comes to 10 pixels left, 19 top, 10 right and 7 bottom.
const QMargins kEditRowsMargins(kGroupBoxMargins.left() + 2, kGroupBoxMargins.top() + 16, kGroupBoxMargins.right() + 2,
                                kGroupBoxMargins.bottom() + 4);

template <class Row>
Row* NewGroupBoxRow(QWidget* parent) {
  auto* row = new Row(parent);
  row->setObjectName(RunTimeControlName(row));
  return row;
}

template <class F>
void ForEachNestedRow(TKxObjectEditRows* rows, F&& call) {
  // Visits direct children only; those that are no edit rows fail the cast and are skipped.
  for (QObject* child : rows->children())
    if (auto* row = dynamic_cast<TCustomEditRowFrame*>(child)) call(row);
}

}  // namespace

TGroupBoxEditRowFrame::TGroupBoxEditRowFrame(QWidget* owner)
    : TCustomEditRowFrame(owner), GroupBox(new QGroupBox(QStringLiteral("GroupBox"), this)) {
  GroupBox->setObjectName(QStringLiteral("GroupBox"));
  EditRows = new TKxObjectEditRows(this);
  // Above the box in the stacking order, so the rows receive the mouse.
  EditRows->raise();
  resize(width(), 111);
  PlaceControls();
}

TGroupBoxEditRowFrame* TGroupBoxEditRowFrame::CreateControl(QWidget* parent) {
  return NewGroupBoxRow<TGroupBoxEditRowFrame>(parent);
}

TGroupBoxEditRowFrameAdvanced* TGroupBoxEditRowFrameAdvanced::CreateControl(QWidget* parent) {
  return NewGroupBoxRow<TGroupBoxEditRowFrameAdvanced>(parent);
}

void TGroupBoxEditRowFrame::PlaceControls() {
  GroupBox->setGeometry(rect().marginsRemoved(kGroupBoxMargins));
  const QRect area = rect().marginsRemoved(kEditRowsMargins);
  // The rows' container is never made lower than its content.
  EditRows->setGeometry(area.x(), area.y(), std::max(0, area.width()),
                        std::max(EditRows->minimumHeight(), area.height()));
}

void TGroupBoxEditRowFrame::resizeEvent(QResizeEvent* event) {
  TCustomEditRowFrame::resizeEvent(event);
  PlaceControls();
}

void TGroupBoxEditRowFrame::FixAlignment() {
  EditRows->FixRowOrder();
  // A container 300 wide with a minimum height of 100 gives a row of 320 by 126.
  resize(kEditRowsMargins.left() + EditRows->width() + kEditRowsMargins.right(),
         kEditRowsMargins.top() + EditRows->minimumHeight() + kEditRowsMargins.bottom());
  // Needed besides resizeEvent, which Qt does not deliver at once to a hidden widget, nor when the
  // size stays the same.
  PlaceControls();
  updateGeometry();
}

int TGroupBoxEditRowFrame::GetLeftWidthNeeded() {
  int needed = TCustomEditRowFrame::GetLeftWidthNeeded();
  ForEachNestedRow(EditRows, [&](TCustomEditRowFrame* row) { needed = std::max(needed, row->GetLeftWidthNeeded()); });
  return needed;
}

void TGroupBoxEditRowFrame::SetLeftWidth(int value) {
  TCustomEditRowFrame::SetLeftWidth(value);
  // The container starts 10 pixels into the row, so a left width of 120 outside becomes 110 inside
  // and both editors begin at the same x.
  ForEachNestedRow(EditRows, [&](TCustomEditRowFrame* row) { row->SetLeftWidth(value - kEditRowsMargins.left()); });
}
