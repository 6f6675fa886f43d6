#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// Peers of the draw-array builder on dense data: they fill New's data columns c0..c1 of a
// prepared state (geometry computed, raw codes folded) with the rows of each column's run.

#include "graph/drawarrays/draw_array_state.h"

// Sample by sample: each sample joins the column whose run holds it; scalar comparisons.
template <class T>
void NaiveMinMaxColumns(const TDrawArrayState& AState);
// std::minmax_element over each column run.
template <class T>
void StdMinMaxElementColumns(const TDrawArrayState& AState);
