#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// Where a scale's drawing puts its labels: the pixel of each position and the box of its text,
// computed from the scale's own label model, and whether a picture has text pixels in a box.

#include "graph/custom_scale.h"

#include <QColor>
#include <QFontMetrics>
#include <QImage>
#include <QList>
#include <QRect>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace graph_test {

struct TLabelBox {
  double Position;
  QString Text;
  QRect Box;
};

// The inner labels (all but the two end labels, which the drawing may move onto their bars).
inline QList<TLabelBox> InnerLabelBoxes(const TCustomScale& scale, const QList<double>& positions,
                                        const QFontMetrics& metrics, const TRect& bound, const TRect& grid) {
  QList<TLabelBox> boxes;
  const bool vertical = scale.Orientation() == ooVertical;
  const int H = metrics.height() / 2;
  for (qsizetype i = 1; i + 1 < positions.size(); ++i) {
    const double p = positions[i];
    const QString text = scale.LabelText(p);
    const int w = metrics.horizontalAdvance(text);
    QRect box;
    if (vertical) {
      const int c = grid.Bottom - int(std::nearbyint(p * (grid.Bottom - grid.Top)));
      box = QRect(bound.Right - w - 3, c - H, w, 2 * H);
    } else {
      const int c = grid.Left + int(std::nearbyint(p * (grid.Right - grid.Left)));
      box = QRect(c - w / 2, (bound.Top + bound.Bottom) / 2 - H, w, 2 * H);
    }
    boxes.append({p, text, box});
  }
  return boxes;
}

inline bool HasPixelsOtherThan(const QImage& picture, const QRect& box, const QColor& background) {
  const QRect inside = box & picture.rect();
  for (int y = inside.top(); y <= inside.bottom(); ++y)
    for (int x = inside.left(); x <= inside.right(); ++x)
      if (picture.pixelColor(x, y) != background) return true;
  return false;
}

// Text in every box, and none on the rows (columns) halfway between neighbouring boxes.
inline void ExpectLabelsInTheirBoxes(const QImage& picture, const QList<TLabelBox>& boxes, const QColor& background,
                                     bool vertical) {
  for (const TLabelBox& label : boxes)
    EXPECT_TRUE(HasPixelsOtherThan(picture, label.Box, background))
        << label.Text.toStdString() << " at " << label.Position;
  for (qsizetype i = 0; i + 1 < boxes.size(); ++i) {
    const QRect& a = boxes[i].Box;
    const QRect& b = boxes[i + 1].Box;
    const QRect across = a | b;
    const QRect between = vertical ? QRect(across.left(), (a.center().y() + b.center().y()) / 2, across.width(), 1)
                                   : QRect((a.center().x() + b.center().x()) / 2, across.top(), 1, across.height());
    EXPECT_FALSE(HasPixelsOtherThan(picture, between, background))
        << "between " << boxes[i].Text.toStdString() << " and " << boxes[i + 1].Text.toStdString();
  }
}

}  // namespace graph_test
