#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The routines for fewer samples than columns: steps and straight lines.

#include "graph/drawarrays/column_context.h"

template <class T>
void FillColumnsSteps(TColumnContext<T>& ACtx);
template <class T>
void FillColumnsLines(TColumnContext<T>& ACtx);
