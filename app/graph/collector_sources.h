#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// A source joining a time graph whose traces record through a data collector may be recorded the
// same way: through a collector of the same record length, an existing one or a copy.

#include "core/objects/interfaces.h"

class ISource;
class TDXGraph;

// Whether the source is a data collector's output or fed by one through the first inputs of the
// processing objects between them.
bool IsFedByDataCollector(ISource* ASource);
// The source to show for ASource in the graph: the output of a data collector of the same record
// length as the first recording trace's when the user agrees, else ASource itself.
ComPtr<ISource> RecordLikeTheTraces(const TDXGraph& AGraph, ISource* ASource);
