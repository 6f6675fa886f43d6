#pragma once
// The record by which a graph hands a source's samples to the trace drawing.

#include "graph/drawarrays/draw_list.h"

class TCustomSource;

// Fills AData from the source; AWarningFlags are the source's warning bits or 0. A data
// collector shows only what it collected: right to left, its last samples; an overwriting
// collector that has wrapped, its whole buffer with the gap where newest and oldest meet.
void GetSourceData(TCustomSource* ASource, uint32_t AWarningFlags, TSourceData& AData);
