#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// A 12 × 12 canvas for XY drawing tests. With the drawing rectangle kXYRect (W = H = 10) and
// sources and scales of 0 … 10, a value pair (x, y) lands on column x and row 10 − y.

#include "graph/xy_mapping.h"

#include <QImage>

#include <utility>
#include <vector>

inline constexpr TRect kXYRect{0, 0, 11, 11};
inline constexpr TColor kXYBack = 0x000000;
inline constexpr TColor kXYTrace = 0x00FF00;

inline TSourceData Float64Source(const std::vector<double>& v) {
  TSourceData s;
  s.pData = v.data();
  s.DataSize = int64_t(v.size());
  s.dwType = dtFloat64;
  s.MinVal = 0;
  s.MaxVal = 10;
  s.SampleFrequency = 1000;
  return s;
}

inline QImage BlankCanvas() {
  QImage image(12, 12, QImage::Format_RGB32);
  image.fill(ToQColor(kXYBack));
  return image;
}

// The picture the model gives: a blank canvas with the listed pixels in their colours.
inline QImage ExpectedCanvas(const std::vector<std::pair<TPoint, TColor>>& pixels) {
  QImage image = BlankCanvas();
  for (const auto& [p, colour] : pixels) image.setPixelColor(p.X, p.Y, ToQColor(colour));
  return image;
}
