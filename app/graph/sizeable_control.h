#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// A panel that the left mouse button moves (pressed in its middle) and resizes (pressed within
// 5 pixels of an edge or corner), and a label that hands its mouse actions to such a panel.

#include <QFrame>
#include <QLabel>
#include <functional>

// 0 middle, 1 left, 2 right, 3 top, 4 top-left, 5 top-right, 6 bottom, 7 bottom-left,
// 8 bottom-right.
int SizingZone(int X, int Y, int W, int H);
Qt::CursorShape SizingZoneCursor(int zone);

class TCustomSizeableControl : public QFrame {
  Q_OBJECT

 public:
  using TNotifyEvent = std::function<void(TCustomSizeableControl* Sender)>;

  explicit TCustomSizeableControl(QWidget* AOwner = nullptr);

  // The handlers a child label forwards to, in the panel's coordinates.
  virtual void MouseDown(Qt::MouseButton Button, Qt::KeyboardModifiers Shift, int X, int Y);
  virtual void MouseMove(Qt::MouseButtons Buttons, int X, int Y);
  virtual void MouseUp(Qt::MouseButton Button);
  virtual void DblClick() {
    if (OnDblClick) OnDblClick(this);
  }

  TNotifyEvent OnMoved;
  TNotifyEvent OnDblClick;

 protected:
  virtual void Moved();
  virtual void UpdateCursor(int X, int Y);
  void moveEvent(QMoveEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;

 private:
  int FZone = -1;  // the zone of the press while moving or sizing
  QPoint FPressGlobal;
  QRect FPressGeometry;
};

class TMouseTroughLabel : public QLabel {
  Q_OBJECT

 public:
  using QLabel::QLabel;

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;

 private:
  TCustomSizeableControl* Panel() const { return qobject_cast<TCustomSizeableControl*>(parentWidget()); }
};
