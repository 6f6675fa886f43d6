#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// Pieces of the legacy screen import that stand on their own: the size and anchor of a comment
// box.

#include "objectmodel/routines/rect_routines.h"

#include <cstdint>

// The box of a comment of the lines' widest text width and text line height, before margins.
// Shapes 0 and 2 widen by 1.2 and heighten by 1.2, shape 4 widens by 1.5 and heightens by 1.2.
TRect PravixCommentBox(int32_t ALeft, int32_t ATop, int32_t AWidestLine, int32_t ALineHeight, int32_t ALineCount,
                       int32_t AShape);
// The start of a pointer line on the box edge that AEdge names (1 left, 2 top, 3 right, 4 bottom;
// any other value the top-left corner).
TPoint CommentAnchorPoint(const TRect& ABox, int32_t AEdge);
