#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The record by which a graph hands a source's samples to the trace drawing.

#include "graph/drawarrays/draw_list.h"

class TCustomSource;

// Fills AData from the source; AWarningFlags are the source's warning bits or 0. A data
// collector shows only what it collected: right to left, its last samples; an overwriting
// collector that has wrapped, its whole buffer with the gap where newest and oldest meet.
// With ARawCodes, for a reader of any sample type: a source whose block is integer codes under a
// gain and offset (a record as an instrument delivers it or a desktop stores it) hands the codes
// with the values of the lowest and highest code, instead of the Float64 copy of its block that
// it would otherwise make and keep beside the codes.
void GetSourceData(TCustomSource* ASource, uint32_t AWarningFlags, TSourceData& AData, bool ARawCodes);
