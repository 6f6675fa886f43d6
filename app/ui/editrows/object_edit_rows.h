#pragma once
// The container in which edit rows are stacked from top to bottom in creation order. Rows with
// a minimum height share the spare height in proportion to their minimums; the others keep
// their height; the container is never lower than its content.

#include <QWidget>

class TKxObjectEditRows : public QWidget {
 public:
  explicit TKxObjectEditRows(QWidget* owner = nullptr);
  // Restacks the rows; the minimum height becomes the height they need.
  void FixRowOrder();

 protected:
  // Every layout request of the rows (a row shown, hidden or resized) restacks them.
  bool event(QEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  bool FFixingRowOrder = false;
};
