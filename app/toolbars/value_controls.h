#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// Small controls that edit one floating-point value with the mouse: a value range with change
// events, dragging and wheel steps, and the round rotary knob with its own value hint (the
// trigger toolbar's pre-samples knob). They never take the keyboard focus, so hovering or
// turning them leaves the focus where the user put it.

#include <QWidget>

#include <functional>
#include <memory>

class QLabel;
class QTimer;

class TCustomValueControl : public QWidget {
 public:
  using TNotifyEvent = std::function<void(TCustomValueControl* sender)>;

  explicit TCustomValueControl(QWidget* parent = nullptr);

  double Value() const { return FValue; }
  // Clamped into [MinValue, MaxValue].
  void SetValue(double value);
  double MinValue() const { return FMinValue; }
  // Drags the maximum and the value along when they fall below.
  void SetMinValue(double value);
  double MaxValue() const { return FMaxValue; }
  // Drags the minimum and the value along when they rise above.
  void SetMaxValue(double value);

  TNotifyEvent OnValueChanged;
  TNotifyEvent OnMinValueChanged;
  TNotifyEvent OnMaxValueChanged;

 protected:
  virtual void ValueChanged();

 private:
  double FValue = 0.5;
  double FMinValue = 0.0;
  double FMaxValue = 1.0;
};

class TCustomMouseValueControl : public TCustomValueControl {
 public:
  // Handled false on entry; the left click without movement raises it.
  using TContextPopupEvent = std::function<void(TCustomMouseValueControl* sender, QPoint pos, bool& handled)>;

  explicit TCustomMouseValueControl(QWidget* parent = nullptr);

  // From a button press to its release, and during one wheel step.
  bool Manipulating() const { return FManipulating; }

  TContextPopupEvent OnContextPopup;

 protected:
  virtual void MouseLeft() {}
  virtual void MouseEntered() {}

  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;

 private:
  int FMouseStartX = 0;
  int FMouseStartY = 0;
  double FMouseStartValue = 0;
  bool FManipulating = false;
};

enum class THintMode { hmNone, hmUser, hmAllways };

// The rotary knob: 45° (straight down is 0°, clockwise) at MinValue to 315° at MaxValue. Its hint
// stands just above it with the value's share of the range and disappears after HintTime.
class TSpinButton : public TCustomMouseValueControl {
 public:
  using TGetWideStringEvent = std::function<void(TSpinButton* sender, QString& hint)>;

  explicit TSpinButton(QWidget* parent = nullptr);
  ~TSpinButton() override;

  int HintTime() const;
  void SetHintTime(int milliseconds);
  THintMode HintMode() const { return FHintMode; }
  void SetHintMode(THintMode mode) { FHintMode = mode; }
  bool Highlight() const { return FHighlight; }
  // The knob's own hint, a top-level label (for tests and the toolbar that hosts the knob).
  QLabel* HintWindow() const { return FHintWindow.get(); }

  // Replaces the hint text "short|long" the knob made.
  TGetWideStringEvent OnFillHint;

  // "50.00%|<how to use it>".
  virtual void GetHintText(QString& hint);

 protected:
  virtual void SetHighlight(bool value);
  void ValueChanged() override;
  void MouseLeft() override;
  void MouseEntered() override;
  void paintEvent(QPaintEvent* event) override;
  bool event(QEvent* event) override;

 private:
  void ShowValueHint();

  std::unique_ptr<QLabel> FHintWindow;
  QTimer* FHintTimer;
  THintMode FHintMode = THintMode::hmUser;
  bool FHighlight = false;
};
