#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The caption tag of a generator value row: its text on a rounded rectangle, sized to the text.
// A tag that can be clicked takes the keyboard focus from the Tab key, shows it with a dotted
// outline, and takes Return and Enter as a click.

#include "coregui/routines/colour_routines.h"

#include <QWidget>

#include <functional>

class TRoundLabel : public QWidget {
  Q_OBJECT

 public:
  explicit TRoundLabel(QWidget* parent = nullptr);

  const QString& Caption() const { return FCaption; }
  void SetCaption(const QString& value);
  // The tag's fill; the text takes FontColor.
  TColor Color() const { return FColor; }
  void SetColor(TColor value);
  TColor FontColor() const { return FFontColor; }
  void SetFontColor(TColor value);
  // Clicks count while the label is enabled; with a handler the cursor is the hand and the tag
  // is in the window's Tab order.
  std::function<void()> OnClick;
  void SetOnClick(std::function<void()> handler);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  void AdjustToCaption();
  void UpdateCursor();
  void Click();

  QString FCaption;
  TColor FColor = 0;
  TColor FFontColor = 0;
};
