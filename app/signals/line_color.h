#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The colour of a trace of a graph, which the sources that feed it show as their current colour.
// The graph installs the lookup; until then no sink counts as a trace.

#include "signals/source_sink.h"

#include <functional>
#include <optional>

// The colour of the sink when it is a trace (ILine), nothing for any other sink.
using TLineColorLookup = std::function<std::optional<TColor>(ISink* sink)>;

void SetLineColorLookup(TLineColorLookup lookup);
std::optional<TColor> LineColorOf(ISink* sink);
