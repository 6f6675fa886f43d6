#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// Where the caption box of a graph cursor lies around its anchor point.

#include <QRect>

// The box of a caption measured ATextWidth x ATextHeight: 4 pixels wider and 2 higher than the
// text. Alignment 2 centres the box on the anchor, 3 puts its far edge there, any other value
// its near edge.
QRect CursorCaptionBox(int ATextWidth, int ATextHeight, int X, int Y, int HAlign, int VAlign);
