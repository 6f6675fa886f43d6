#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// A narrow button of two arrows, up above down, that steps a value: a click on the upper half
// steps up, on the lower half down. It never takes the focus.

#include <QWidget>

#include <functional>

class TUpDownButton : public QWidget {
 public:
  explicit TUpDownButton(QWidget* parent = nullptr);
  QSize sizeHint() const override;

  std::function<void(bool up)> OnStep;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  // 1 the upper half pressed, -1 the lower, 0 none.
  int FPressed = 0;
};
