#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The split panel of the graph view and its splitter: a panel holds one control, or a first
// control docked left or top, a 3-pixel splitter after it and a second control filling the rest.
// The panel keeps the first control's share of its size through resizes.

#include "graph/dock_layout.h"

#include <QWidget>

#include <functional>

class TPanelWithSmartResize : public QWidget {
  Q_OBJECT
  Q_PROPERTY(double SplitterPosition READ SplitterPosition WRITE SetSplitterPosition)

 public:
  explicit TPanelWithSmartResize(QWidget* parent = nullptr);
  double SplitterPosition() const { return FSplitterPosition; }
  // Clamped to 0..1.
  void SetSplitterPosition(double value);
  // Gives the first docked control its share of the panel and docks the rest: what a resize
  // does, and what a resumed layout owes the resizes it let pass while suspended.
  void ApplySplitterPosition();

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  double FSplitterPosition = 0;
};

// Moving the splitter resizes the control docked before it and then reports the move.
class TGraphSplitter : public QWidget {
  Q_OBJECT

 public:
  explicit TGraphSplitter(QWidget* parent = nullptr);
  std::function<void(TGraphSplitter*)> OnMoved;

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  QPoint FLastPos;
  bool FDragging = false;
};

// The control of parent docked at its origin (left and top 0) that is no splitter; null when none.
QWidget* FirstDockedControl(const QWidget* parent);
// The share of the panel that its first docked control takes, stored in the panel; a panel of
// width or height 0 keeps its stored share.
void SplitterMoved(TGraphSplitter* splitter);
// With second null, first fills its parent; else first docks left (side by side) or top, the
// splitter right after it, and second fills the rest.
void ArrangeWithSplitter(QWidget* first, QWidget* splitter, QWidget* second, bool sideBySide);
