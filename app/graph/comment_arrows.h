#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The arrows of a graph's comments: each runs from its comment's centre to a point of the plot
// that is kept in relative coordinates, so that it follows zoom, scrolling and resizing.

#include "objectmodel/routines/rect_routines.h"

#include <cstdint>
#include <vector>

struct TArrow {
  // Left, Top: the start (the comment's centre); Right, Bottom: the end; pixels from the
  // plotting area's top-left.
  TRect Bounds{};
  // The end point in relative coordinates.
  double rX = 0, rY = 0;
};
using TArrowArray = std::vector<TArrow>;

// One arrow of one comment; a comment index of -1 is none.
struct TCommentLineIndex {
  int32_t nCommentIndex = -1;
  int32_t nLineIndex = -1;
};

// Save and load options: comments without their arrows.
constexpr uint32_t kCommentOptionNoArrows = 0x4000;
