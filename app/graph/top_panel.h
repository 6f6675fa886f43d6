#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// A graph's header panel: reports a change of the size that matters for its docking (width
// when docked sideways or vertical, height otherwise).

#include <QWidget>

#include <functional>

class TTopPanel : public QWidget {
  Q_OBJECT

 public:
  using QWidget::QWidget;
  bool Vertical = false;
  std::function<void(TTopPanel*)> OnSizeChanged;

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  int nOldWidth = 0;
  int nOldHeight = 0;
};
