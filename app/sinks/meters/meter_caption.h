#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The caption strip of a meter column: the source's picture and name on a rounded label in the
// meter's caption colours. The text is drawn as tall as the strip, which the meter sizes.

#include <QPixmap>
#include <QWidget>

#include <functional>

#include "coregui/routines/colour_routines.h"

class TMeterCaptionSettings;

class TMeterCaption : public QWidget {
  Q_OBJECT

 public:
  TMeterCaption(QWidget* parent, const QString& caption);

  QString Caption() const { return FCaption; }
  // A changed text updates the minimum size and repaints.
  void SetCaption(const QString& text);
  // The source's picture from the shared image list; a negative index leaves the square empty.
  void SetImageIndex(int32_t imageIndex);
  void ApplySettings(const TMeterCaptionSettings& settings);
  void ScaleForPPI(int32_t ppi);

  int32_t MinWidth() const { return FMinWidth; }
  int32_t MinHeight() const { return FMinHeight; }
  std::function<void()> OnMinSizeChanged;
  // A click on the caption: the meter opens the source's settings window.
  std::function<void()> OnClick;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  int32_t Scaled(int32_t value) const;
  void UpdateBitmap();
  void UpdateMinSize();

  QString FCaption;
  QPixmap FBitmap;
  int32_t FImageIndex = -1;
  int32_t FPixelsPerInch = 96;
  TColor FBackGroundColor = 0;
  TColor FLabelBackGroundColor = 0;
  TColor FLabelBorderColor = 0;
  TColor FLabelTextColor = 0;
  int32_t FMinWidth = 10;
  int32_t FMinHeight = 10;
};
