#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The shapes of a seven-segment digit: which segments a character lights and the polygons of
// the segments a (top) to g (middle) of one digit at the origin. Segment a is bit 0 of a mask,
// g is bit 6.

#include <QPolygon>

#include <array>
#include <cstdint>

using TSegment7Points = std::array<QPolygon, 7>;

// The segments a byte lights; bytes outside the table light none (a blank digit).
uint8_t SegmentMask(uint8_t character);

// The polygons for a digit of width W and height H with thickness r relative to the height;
// gap <= 0 picks the gap between neighbouring segments from the height.
TSegment7Points SegmentPolygons(int W, int H, double r, int gap = 0);
