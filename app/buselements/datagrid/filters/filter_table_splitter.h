#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The 3-pixel bar below the filter panel that sets the panel's height by dragging, while the
// multi-line filter field shows. Neither the panel nor what lies below it gets smaller than 60
// pixels.

#include <QWidget>

#include <functional>

class TFilterTableSplitter : public QWidget {
 public:
  static constexpr int kThickness = 3;
  static constexpr int kMinSize = 60;

  // above: the panel whose height the bar sets; the room below the bar down to the parent's
  // bottom gives and takes the difference.
  TFilterTableSplitter(QWidget* above, QWidget* parent);

  // Called with the new height of the panel.
  std::function<void(int height)> OnMoved;

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  QWidget* FAbove;
  int FStartY = 0;
  int FStartAbove = 0;
  int FStartBelow = 0;
  bool FDragging = false;
};
