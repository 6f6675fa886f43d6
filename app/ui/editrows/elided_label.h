// SPDX-License-Identifier: GPL-3.0-or-later
// A one-line label that ends its text with an ellipsis when the text is wider
// than the label, instead of cutting it off.
#pragma once

#include <QLabel>

class TElidedLabel : public QLabel {
 public:
  using QLabel::QLabel;
  // The text as the label paints it at its present width.
  QString ShownText() const;

 protected:
  void paintEvent(QPaintEvent* event) override;
};
