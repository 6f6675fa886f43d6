#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// Where a user clicks in a generator window's value rows: the row of a setting, and the upper
// third of one of its digits, which steps that digit up.

#include "generator/generator_display_frame.h"
#include "generator/generator_property_row_connected.h"
#include "ui/up_down_segment_display.h"

#include <QPoint>

inline TGeneratorPropertyRowConnected* RowNamed(TGeneratorDisplayFrame& display, const char* name) {
  for (TGeneratorPropertyRowConnected* row : display.Rows())
    if (row->KxProperty()->GetItemName() == QLatin1String(name)) return row;
  return nullptr;
}

// The upper third of digit i, counted from the right; (-1, -1) when the display has no such digit.
inline QPoint UpperThirdOfDigit(const TUpDownSegmentDisplay& display, int32_t digit) {
  for (int x = 0; x < display.width(); ++x) {
    int32_t hit = -1;
    if (display.DigitHitTest(x, display.height() / 6, hit) == udbUp && hit == digit)
      return {x + int(display.DigitWidth() / 2), display.height() / 6};
  }
  return {-1, -1};
}
