#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The rubber band shown while a rectangle is dragged: a frameless window over the screen between
// two corners, in screen coordinates, that takes no input and no focus. Only its dotted 1-pixel
// frame is shown; what lies inside stays visible and reachable.

#include <QPoint>
#include <QWidget>

class TDragRectangleForm : public QWidget {
  Q_OBJECT

 public:
  explicit TDragRectangleForm(QWidget* AOwner = nullptr);

  void SetCorner1(const QPoint& screenPoint);
  void SetCorner2(const QPoint& screenPoint);
  // The rectangle between the corners, both counted.
  QRect BandRect() const;
  void Show();
  void Close();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void Place();

  QPoint FCorner1;
  QPoint FCorner2;
};
