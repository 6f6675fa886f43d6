#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// A colour swatch: the colour inside a frame, or "?" for a system colour, whose value depends
// on the desktop's scheme.

#include "coregui/routines/colour_routines.h"

#include <QWidget>

#include <functional>

class TColorTray : public QWidget {
 public:
  explicit TColorTray(QWidget* parent);
  TColor Color() const { return FColor; }
  void SetColor(TColor value);
  std::function<void()> OnClick;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  TColor FColor = 0;
};

// System colours have the top bit set.
inline bool IsSystemColor(TColor color) { return uint32_t(color) & 0x80000000u; }
