#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// A colour choice for the scheme pages: a swatch of the colour and a button for further colours
// that opens the colour dialog; one change event reports a colour the user chose.

#include "coregui/routines/colour_routines.h"

#include <QWidget>

#include <functional>

class QFrame;
class QPushButton;

class TColorButton : public QWidget {
  Q_OBJECT

 public:
  TColorButton(const QString& furtherColorsCaption, QWidget* parent = nullptr);

  TColor Color() const { return FColor; }
  // Shows the colour; no event.
  void SetColor(TColor color);
  QPushButton* FurtherColorsButton() const { return btFurther; }
  // Opens the colour dialog on the colour; a confirmed choice becomes the colour and is reported.
  void ChooseColor();

  std::function<void(TColor color)> OnColorChange;

 private:
  TColor FColor = 0;
  QFrame* FSwatch;
  QPushButton* btFurther;
};
