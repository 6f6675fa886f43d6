#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The builder of a trace's draw array: it condenses the visible samples of a source into one
// vertical extent per pixel column of the drawing rectangle.

#include "graph/drawarrays/draw_array_input.h"

// Exchanges Old and New (the previous result becomes Old), then fills New and its clip flags,
// all of New's length. The flag arrays are brought to that length when they differ.
void CalcDrawMinMax(TDrawList& ADrawMinMax, const TDrawArrayInput& AInput);

// Fills AOut from the source record; every column is written, every read stays inside the data.
void BuildDrawColumns(const TDrawArrayInput& AInput, const TDrawColumns& AOut);
