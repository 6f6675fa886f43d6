#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The container in which edit rows are stacked from top to bottom in creation order. Rows with
// a minimum height share the spare height in proportion to their minimums; the others keep
// their height; the container is never lower than its content.

#include <QList>
#include <QWidget>

class TCustomEditRowFrame;

class TKxObjectEditRows : public QWidget {
 public:
  explicit TKxObjectEditRows(QWidget* owner = nullptr);
  // Restacks the rows; the minimum height becomes the height they need.
  void FixRowOrder();
  // Gives every edit row the largest left width any of them needs and keeps the minimum width at
  // what the rows need, now and whenever a row's needs change.
  void NegotiateRowWidths();

 protected:
  // Every layout request of the rows (a row shown, hidden or resized) restacks them.
  bool event(QEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  QList<TCustomEditRowFrame*> RowFrames() const;
  void AlignLeftWidths();
  void UpdateMinimumWidth();

  bool FFixingRowOrder = false;
};
