#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The column routines: they fill the data columns c0..c1 of New and their clip flags from the
// samples i0..i1 of type T, by the state's draw style and density. Instantiated for every
// sample type a trace draws (all but 64-bit unsigned).

#include "graph/drawarrays/draw_array_state.h"

template <class T>
void FillColumns(const TDrawArrayState& AState);
// For a logarithmic bottom scale, where sample n lies at StartVal + n / BinsPerHz; no clip flags.
template <class T>
void FillColumnsLog(const TDrawArrayState& AState);
