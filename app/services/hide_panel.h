#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The collapsible side panel: a thin bar along one edge carries an arrow, and a click on the
// arrow folds the panel to the bar or gives it its former size again. The owner lays out its
// contents inside the panel's contents rectangle and follows the two events. In a splitter the
// panel's slot follows it, and the user may resize the open panel there.

#include <QColor>
#include <QWidget>

#include <functional>

#include "core/objects/shared_records.h"

class QPainter;

enum TArrowDirection { adLeft, adRight, adUp, adDown };
enum TBarPosition { bpLeftOrTop, bpRightOrBottom };

// The bar: an arrow square at its top (along a side) or right end (along the top or bottom) and
// a grip rectangle over the rest. It takes no child widgets.
class TButtonPanel : public QWidget {
  Q_OBJECT

 public:
  explicit TButtonPanel(QWidget* parent = nullptr);

  bool ShowBar() const { return FShowBar; }
  void SetShowBar(bool value);
  QColor BarColor() const { return FBarColor; }
  void SetBarColor(const QColor& value);
  QColor ArrowColor() const { return FArrowColor; }
  // Interface of this area; no caller in the program yet.
  TArrowDirection ArrowDirection() const { return FArrowDirection; }
  void SetArrowDirection(TArrowDirection value);
  // The background behind arrow and grip.
  QColor Color() const { return FColor; }
  void SetColor(const QColor& value);
  // The panel's edge the bar lies along; it decides where the arrow square is.
  Qt::Edge Align() const { return FAlign; }
  void SetAlign(Qt::Edge value);

  // Draws the bar at its current size onto painter.
  void Draw(QPainter& painter) const;
  // The part of the bar that answers a press.
  QRect ArrowSquare() const;

  std::function<void(TButtonPanel* sender)> OnBtnClick;

 protected:
  virtual void DoBtnClick();
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  bool AlongSide() const { return FAlign == Qt::LeftEdge || FAlign == Qt::RightEdge; }

  bool FShowBar = true;
  QColor FBarColor;
  QColor FArrowColor;
  TArrowDirection FArrowDirection = adRight;
  QColor FColor;
  Qt::Edge FAlign = Qt::TopEdge;
};

class THidePanel : public QWidget {
  Q_OBJECT

 public:
  explicit THidePanel(QWidget* parent = nullptr);

  TButtonPanel* TopPanel() const { return FTopPanel; }

  bool Minimized() const { return FMinimized; }
  // Folds to the bar (its width or height then fixed) or restores; fires OnMinimize or
  // OnMaximize when the state changes.
  void SetMinimized(bool value);
  // The bar's thickness.
  int32_t MinimizedSize() const { return FMinSize; }
  void SetMinimizedSize(int32_t value);
  // The size restored later while folded; otherwise the current width (vertical) or height
  // (horizontal), or the size last given while the panel is not shown.
  int32_t MaximizedSize() const;
  void SetMaximizedSize(int32_t value);
  // Without it the bar is disabled and the user cannot fold or open the panel.
  bool AllowSizing() const { return FAllowSizing; }
  void SetAllowSizing(bool value);
  TObjectOrientation Orientation() const { return FOrientation; }
  void SetOrientation(TObjectOrientation value);
  TBarPosition BarPosition() const { return FBarPosition; }
  void SetBarPosition(TBarPosition value);
  QColor BarColor() const { return FTopPanel->Color(); }
  void SetBarColor(const QColor& value) { FTopPanel->SetColor(value); }
  QColor BarOnBarColor() const { return FTopPanel->BarColor(); }
  void SetBarOnBarColor(const QColor& value) { FTopPanel->SetBarColor(value); }
  bool ShowBarOnBar() const { return FTopPanel->ShowBar(); }
  void SetShowBarOnBar(bool value) { FTopPanel->SetShowBar(value); }
  // The raised frame around the panel, counted twice in the folded size.
  int32_t BevelWidth() const { return kBevelWidth; }

  std::function<void(THidePanel*sender)> OnMinimize, OnMaximize;

 protected:
  virtual void DoMinimize();
  virtual void DoMaximize();
  void resizeEvent(QResizeEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  int32_t CurrentSize() const { return FOrientation == ooVertical ? width() : height(); }
  int32_t FoldedSize() const { return 2 * kBevelWidth + FMinSize; }
  void ApplySize(int32_t size);
  void SetFixedSize(int32_t size);
  void ClearSizeLimits();
  void UpdateBar();
  void UpdateArrow();

  TButtonPanel* FTopPanel;
  bool FMinimized = false;
  int32_t FOldSize = 200;
  int32_t FMinSize = 10;
  bool FAllowSizing = true;
  TObjectOrientation FOrientation = ooVertical;
  TBarPosition FBarPosition = bpLeftOrTop;
  static constexpr int32_t kBevelWidth = 1;
};
