#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// Menu pictures of traces: a rounded square in the trace's colour.

#include "coregui/routines/colour_routines.h"

class TSinkLine;

// The registry's index of the rounded square in that colour; each colour is added once.
int32_t ColorSquareImageIndex(TColor AColor);
// Sources draw no pictures in their own colour, so every trace shows its colour square; -1
// without a trace.
int32_t GetLineImageIndex(TSinkLine* ALine);
